// Bytes as Base64 or hexadecimal text, in the layouts that CryptoAPI has for them.
#include <cstring>
#include <optional>
#include <utility>

#include "base/sized_call.h"

namespace Dedidav::Platform {
namespace {

constexpr DWORD kLineFlags = CRYPT_STRING_NOCRLF | CRYPT_STRING_NOCR;
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kSpaces = " \t\r\n";
constexpr std::string_view kHeaderStart = "-----BEGIN ";
constexpr std::string_view kTrailerStart = "-----END ";
constexpr std::string_view kDashes = "-----";
constexpr std::size_t kBase64LineLength = 64;

// A dump has 16 bytes to a line: perhaps an address and a tab, the pairs of digits, and perhaps the
// same bytes as characters.
constexpr std::size_t kDumpBytesPerLine = 16;
constexpr std::size_t kDumpCharactersColumn = 51;
constexpr std::string_view kDumpCharactersGap = "   ";

bool HasAddresses(DWORD form) {
  return form == CRYPT_STRING_HEXADDR || form == CRYPT_STRING_HEXASCIIADDR;
}

bool HasCharacters(DWORD form) {
  return form == CRYPT_STRING_HEXASCII || form == CRYPT_STRING_HEXASCIIADDR;
}

bool IsSpace(char character) { return kSpaces.find(character) != kSpaces.npos; }

std::string WriteBase64(ByteView bytes) {
  return ToBase64(bytes, kBase64LineLength).append(kLineEnd);
}

std::string WriteArmoured(ByteView bytes, std::string_view label) {
  const auto line = [&](std::string_view start) {
    return std::string(start).append(label).append(kDashes).append(kLineEnd);
  };
  return line(kHeaderStart) + WriteBase64(bytes) + line(kTrailerStart);
}

std::string WriteDumpLine(ByteView bytes, bool withCharacters) {
  std::string line;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i != 0) line += i == kDumpBytesPerLine / 2 ? "  " : " ";
    line += ToLowerAscii(ToHex(bytes.subspan(i, 1)));
  }
  if (withCharacters) {
    line.resize(kDumpCharactersColumn, ' ');
    for (const BYTE byte : bytes) line += byte >= ' ' && byte <= '~' ? char(byte) : '.';
  }
  return line.append(kLineEnd);
}

std::string WriteDump(ByteView bytes, DWORD form) {
  std::string text;
  for (std::size_t at = 0; at < bytes.size(); at += kDumpBytesPerLine) {
    if (HasAddresses(form)) text += Format("%04zx\t", at);
    text += WriteDumpLine(bytes.subspan(at, std::min(kDumpBytesPerLine, bytes.size() - at)),
                          HasCharacters(form));
  }
  return text;
}

std::string WriteForm(ByteView bytes, DWORD form) {
  switch (form) {
    case CRYPT_STRING_BASE64:
      return WriteBase64(bytes);
    case CRYPT_STRING_BASE64HEADER:
      return WriteArmoured(bytes, "CERTIFICATE");
    case CRYPT_STRING_BASE64REQUESTHEADER:
      return WriteArmoured(bytes, "NEW CERTIFICATE REQUEST");
    case CRYPT_STRING_BASE64X509CRLHEADER:
      return WriteArmoured(bytes, "X509 CRL");
    case CRYPT_STRING_HEXRAW:
      return ToLowerAscii(ToHex(bytes)).append(kLineEnd);
    case CRYPT_STRING_HEX:
    case CRYPT_STRING_HEXASCII:
    case CRYPT_STRING_HEXADDR:
    case CRYPT_STRING_HEXASCIIADDR:
      return WriteDump(bytes, form);
    default:
      Throw(ERROR_INVALID_PARAMETER);
  }
}

template <class Char>
std::basic_string<Char> WriteText(ByteView bytes, DWORD flags) {
  const DWORD form = flags & ~kLineFlags;
  if (form == CRYPT_STRING_BINARY) {
    std::basic_string<Char> copy((bytes.size() + sizeof(Char) - 1) / sizeof(Char), 0);
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    return copy;
  }
  std::string text = WriteForm(bytes, form);
  if (flags & kLineFlags) std::erase(text, '\r');
  if (flags & CRYPT_STRING_NOCRLF) std::erase(text, '\n');
  return {text.begin(), text.end()};
}

// The size that is asked for counts the terminator; the length that is reported does not.
template <class Char>
void BinaryToString(const BYTE* data, DWORD size, DWORD flags, Char* out, DWORD* length) {
  Require(data != nullptr && size != 0 && length != nullptr, ERROR_INVALID_PARAMETER);
  const auto text = WriteText<Char>({data, size}, flags);
  const DWORD capacity = std::exchange(*length, Size(text) + 1);
  if (out == nullptr) return;
  Require(capacity > text.size(), ERROR_MORE_DATA);
  std::copy_n(text.c_str(), text.size() + 1, out);
  *length = Size(text);
}

std::optional<Bytes> ReadBase64(std::string_view text) { return FromBase64Text(text, kSpaces); }

// Any label will do, and any text may stand around the armour.
std::optional<Bytes> ReadArmoured(std::string_view text) {
  const std::size_t header = text.find(kHeaderStart);
  if (header == text.npos) return std::nullopt;
  const std::size_t labelEnd = text.find(kDashes, header + kHeaderStart.size());
  if (labelEnd == text.npos) return std::nullopt;
  text.remove_prefix(labelEnd + kDashes.size());
  const std::size_t trailer = text.find(kTrailerStart);
  if (trailer == text.npos) return std::nullopt;
  return ReadBase64(text.substr(0, trailer));
}

std::optional<Bytes> ReadHex(std::string_view text) {
  std::string digits(text);
  std::erase_if(digits, IsSpace);
  return FromHex(digits);
}

std::optional<Bytes> ReadDump(std::string_view text, DWORD form) {
  std::string digits;
  while (!text.empty()) {
    std::string_view line = text.substr(0, text.find('\n'));
    text.remove_prefix(std::min(text.size(), line.size() + 1));
    if (line.find_first_not_of(kSpaces) == line.npos) continue;
    if (HasAddresses(form)) {
      const std::size_t addressEnd = line.find('\t');
      if (addressEnd == line.npos) return std::nullopt;
      line.remove_prefix(addressEnd + 1);
    }
    digits += HasCharacters(form) ? line.substr(0, line.find(kDumpCharactersGap)) : line;
  }
  return ReadHex(digits);
}

std::optional<Bytes> ReadForm(std::string_view text, DWORD form) {
  switch (form) {
    case CRYPT_STRING_BASE64:
      return ReadBase64(text);
    case CRYPT_STRING_BASE64HEADER:
    case CRYPT_STRING_BASE64REQUESTHEADER:
    case CRYPT_STRING_BASE64X509CRLHEADER:
      return ReadArmoured(text);
    case CRYPT_STRING_HEX:
    case CRYPT_STRING_HEXRAW:
      return ReadHex(text);
    case CRYPT_STRING_HEXASCII:
    case CRYPT_STRING_HEXADDR:
    case CRYPT_STRING_HEXASCIIADDR:
      return ReadDump(text, form);
    default:
      Throw(ERROR_INVALID_PARAMETER);
  }
}

std::vector<DWORD> FormsToTry(DWORD flags) {
  switch (const DWORD form = flags & ~kLineFlags) {
    case CRYPT_STRING_BASE64_ANY:
      return {CRYPT_STRING_BASE64HEADER, CRYPT_STRING_BASE64};
    case CRYPT_STRING_ANY:
      return {CRYPT_STRING_BASE64HEADER, CRYPT_STRING_BASE64, CRYPT_STRING_BINARY};
    case CRYPT_STRING_HEX_ANY:
      return {CRYPT_STRING_HEXADDR, CRYPT_STRING_HEXASCIIADDR, CRYPT_STRING_HEX,
              CRYPT_STRING_HEXASCII};
    default:
      return {form};
  }
}

// `memory` is the caller's text as it lies there, which the binary form copies.
Bytes ReadText(std::string_view text, ByteView memory, DWORD flags) {
  while (text.ends_with('\0')) text.remove_suffix(1);
  for (const DWORD form : FormsToTry(flags)) {
    if (form == CRYPT_STRING_BINARY) return ToBytes(memory);
    if (auto bytes = ReadForm(text, form)) return std::move(*bytes);
  }
  Throw(ERROR_INVALID_DATA);
}

Bytes ReadText(std::string_view text, DWORD flags) { return ReadText(text, AsBytes(text), flags); }

Bytes ReadText(WStringView text, DWORD flags) {
  constexpr WCHAR kBeyondAscii = 0x80;
  std::string narrow(text.size(), '\0');
  std::ranges::transform(text, narrow.data(),
                         [&](WCHAR unit) { return char(unit < kBeyondAscii ? unit : '?'); });
  const ByteView memory(reinterpret_cast<const BYTE*>(text.data()), text.size() * sizeof(WCHAR));
  return ReadText(narrow, memory, flags);
}

template <class Char>
void StringToBinary(const Char* text, DWORD length, DWORD flags, BYTE* out, DWORD* size,
                    const DWORD* skipped, const DWORD* formatFound) {
  Require(text != nullptr, ERROR_INVALID_PARAMETER);
  Require(skipped == nullptr && formatFound == nullptr, ERROR_NOT_SUPPORTED);
  using View = std::basic_string_view<Char>;
  Answer(ReadText(length == 0 ? View(text) : View(text, length), flags), out, size);
}

}  // namespace
}  // namespace Dedidav::Platform

using namespace Dedidav;
using namespace Dedidav::Platform;

BOOL CryptStringToBinaryA(LPCSTR text, DWORD length, DWORD flags, BYTE* data, DWORD* size,
                          DWORD* skipped, DWORD* formatFound) {
  return GuardApi([&] { StringToBinary(text, length, flags, data, size, skipped, formatFound); });
}

BOOL CryptStringToBinaryW(LPCWSTR text, DWORD length, DWORD flags, BYTE* data, DWORD* size,
                          DWORD* skipped, DWORD* formatFound) {
  return GuardApi([&] { StringToBinary(text, length, flags, data, size, skipped, formatFound); });
}

BOOL CryptBinaryToStringA(const BYTE* data, DWORD size, DWORD flags, LPSTR text, DWORD* length) {
  return GuardApi([&] { BinaryToString(data, size, flags, text, length); });
}

BOOL CryptBinaryToStringW(const BYTE* data, DWORD size, DWORD flags, LPWSTR text, DWORD* length) {
  return GuardApi([&] { BinaryToString(data, size, flags, text, length); });
}
