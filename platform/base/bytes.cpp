/*
 * Converts byte buffers to and from UTF-16, hexadecimal and Base64, and wipes memory. Both Base64
 * decoders share one fast path, DecodeBase64Groups, which takes whole groups of four digits; their
 * own loops handle only what stops it, such as line breaks, padding or a short last group. Output
 * buffers are sized up front and written through a raw pointer, so the size formulas must cover
 * the longest possible result.
 */
#include "base/bytes.h"

#include <array>
#include <charconv>
#include <cstring>
#include <utility>

namespace Dedidav {
namespace {

constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr BYTE kNoDigit = 0xFF;

constexpr auto kBase64Values = [] {
  std::array<BYTE, 256> values{};
  values.fill(kNoDigit);
  for (BYTE value = 0; const char digit : kBase64Alphabet) values[BYTE(digit)] = value++;
  return values;
}();

// Writes the four characters of one to three bytes.
char* WriteBase64Group(const BYTE* bytes, std::size_t count, char* out) {
  // The count guards keep bytes past the end from being read. The single byte 0x41 makes the group
  // 0x410000, whose top two sextets are both 16, so the text is "QQ==".
  const DWORD group = bytes[0] << 16 | (count > 1 ? bytes[1] << 8 : 0) | (count > 2 ? bytes[2] : 0);
  out[0] = kBase64Alphabet[group >> 18];
  out[1] = kBase64Alphabet[group >> 12 & 63];
  out[2] = count > 1 ? kBase64Alphabet[group >> 6 & 63] : '=';
  out[3] = count > 2 ? kBase64Alphabet[group & 63] : '=';
  return out + 4;
}

char* WriteBase64Line(ByteView bytes, char* out) {
  std::size_t at = 0;
  for (; at + 3 <= bytes.size(); at += 3) out = WriteBase64Group(&bytes[at], 3, out);
  return at < bytes.size() ? WriteBase64Group(&bytes[at], bytes.size() - at, out) : out;
}

}  // namespace

void Wipe(void* data, std::size_t size) noexcept {
  // The pointer is volatile, so the compiler must load it and cannot know that the call is a
  // memset whose result nobody reads.
  static void* (*const volatile fill)(void*, int, std::size_t) = std::memset;
  if (size != 0) fill(data, 0, size);
}

void Append(Bytes& bytes, ByteView more) { bytes.insert(bytes.end(), more.begin(), more.end()); }

Bytes ToUtf16Bytes(std::basic_string_view<WCHAR> text) { return ToBytes(AsBytes(text)); }

std::basic_string<WCHAR> FromUtf16Bytes(ByteView bytes) {
  // The division drops an odd last byte: five bytes give two code units, and four bytes are
  // copied.
  std::basic_string<WCHAR> text(bytes.size() / sizeof(WCHAR), 0);
  std::copy_n(bytes.begin(), text.size() * sizeof(WCHAR), reinterpret_cast<BYTE*>(text.data()));
  return text;
}

std::string ToHex(ByteView bytes) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string text;
  text.reserve(2 * bytes.size());
  for (const BYTE byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

std::optional<Bytes> FromHex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  Bytes bytes(text.size() / 2);
  const char* pair = text.data();
  for (BYTE& byte : bytes) {
    // The end pointer must have passed both characters; with "4G" it stops after the 4, and the
    // text is refused.
    if (std::from_chars(pair, pair + 2, byte, 16).ptr != pair + 2) return std::nullopt;
    pair += 2;
  }
  return bytes;
}

std::string ToBase64(ByteView bytes, std::size_t lineLength) {
  if (bytes.empty()) return {};
  const std::size_t bytesPerLine = lineLength == 0 ? bytes.size() : lineLength / 4 * 3;
  // Subtracting one keeps a break from following a full last line. With lines of 64, which hold 48
  // bytes, 48 bytes give no break and 64 characters; 49 bytes give one break and 68 + 2 = 70
  // characters.
  const std::size_t lineBreaks = (bytes.size() - 1) / bytesPerLine;
  std::string text((bytes.size() + 2) / 3 * 4 + 2 * lineBreaks, '\0');
  char* out = text.data();
  for (; bytes.size() > bytesPerLine; bytes = bytes.subspan(bytesPerLine)) {
    out = WriteBase64Line(bytes.first(bytesPerLine), out);
    *out++ = '\r';
    *out++ = '\n';
  }
  WriteBase64Line(bytes, out);
  return text;
}

BYTE* DecodeBase64Groups(std::string_view& text, BYTE* out) {
  const auto* next = reinterpret_cast<const BYTE*>(text.data());
  const BYTE* const end = next + text.size() / 4 * 4;
  const BYTE* const values = kBase64Values.data();
  for (; next != end; next += 4, out += 3) {
    const DWORD a = values[next[0]], b = values[next[1]], c = values[next[2]], d = values[next[3]];
    // Digit values are at most 63, so the OR equals 0xFF exactly when at least one of the four is
    // no digit. The whole group is then left in the text for the caller.
    if ((a | b | c | d) == kNoDigit) break;
    const DWORD group = a << 18 | b << 12 | c << 6 | d;
    out[0] = BYTE(group >> 16);
    out[1] = BYTE(group >> 8);
    out[2] = BYTE(group);
  }
  text.remove_prefix(reinterpret_cast<const char*>(next) - text.data());
  return out;
}

Bytes FromBase64(std::string_view text) {
  // The 2 covers a last group without padding: seven digits need 3 + 2 = 5 bytes.
  Bytes bytes(text.size() / 4 * 3 + 2);
  BYTE* out = bytes.data();
  DWORD group = 0;
  int digits = 0;
  for (;; text.remove_prefix(1)) {
    // The fast path may run only between groups, as it would otherwise split the digits already
    // collected in `group`.
    if (digits == 0) out = DecodeBase64Groups(text, out);
    if (text.empty()) break;
    const BYTE value = kBase64Values[BYTE(text.front())];
    if (value == kNoDigit) continue;
    group = group << 6 | value;
    if (++digits == 4) {
      for (int bits = 16; bits >= 0; bits -= 8) *out++ = BYTE(group >> bits);
      digits = 0;
    }
  }
  // Two left-over digits hold 12 bits and give one byte, three hold 18 and give two; the spare low
  // bits are dropped. A lone digit gives nothing.
  for (int bits = 6 * digits; bits >= 8; bits -= 8) *out++ = BYTE(group >> (bits - 8));
  bytes.resize(out - bytes.data());
  return bytes;
}

std::optional<Bytes> FromBase64Text(std::string_view text, std::string_view spaces) {
  Bytes bytes(text.size() / 4 * 3 + 2);
  BYTE* out = bytes.data();
  std::string group;
  const auto endGroup = [&] {
    out = std::ranges::copy(FromBase64(group), out).out;
    // An empty group passes, so the second "=" of "QQ==" is accepted after the first has ended the
    // group. The exchange also clears the group for the next digits.
    return std::exchange(group, {}).size() != 1;
  };
  while (true) {
    if (group.empty()) out = DecodeBase64Groups(text, out);
    if (text.empty()) break;
    const char next = text.front();
    text.remove_prefix(1);
    if (IsBase64Digit(next)) {
      group += next;
      if (group.size() == 4) endGroup();
    } else if (next == '=' ? !endGroup() : spaces.find(next) == spaces.npos) {
      return std::nullopt;
    }
  }
  if (!endGroup()) return std::nullopt;
  bytes.resize(out - bytes.data());
  return bytes;
}

bool IsBase64Digit(char character) { return kBase64Values[BYTE(character)] != kNoDigit; }

}  // namespace Dedidav
