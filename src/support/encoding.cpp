#include "support/encoding.h"

namespace Dedidav {
namespace {

constexpr std::size_t kBase64LineLength = 76;
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LEMark = "\xFF\xFE";
constexpr std::string_view kUtf16BEMark = "\xFE\xFF";

bool IsLayoutSpace(char32_t c) { return c == '\r' || c == '\n' || c == '\t' || c == ' '; }

bool IsSpace(char32_t c) { return IsLayoutSpace(c) || c == '\v' || c == '\f'; }

constexpr std::string_view kBase64Spaces = "\r\n\t \v\f";

// A character outside Base64 is refused as CryptStringToBinary refuses it.
void RequireBase64Text(bool condition) {
  Require(condition, HRESULT_FROM_WIN32(ERROR_INVALID_DATA));
}

// "M" starts the Base64 of every DER sequence, "-" every PEM armour.
bool StartsEncodedText(char32_t c) { return c == 'M' || c == '-'; }

template <class Char>
void CheckStrictBase64(std::basic_string_view<Char> text) {
  const auto spaces =
      std::count_if(text.begin(), text.end(), [](Char c) { return IsLayoutSpace(c); });
  Require((text.size() - spaces) % 4 == 0, E_INVALIDARG);
  const std::size_t padding = text.find('=');
  if (padding == text.npos) return;
  text.remove_prefix(padding + 1);
  if (text.starts_with('=')) text.remove_prefix(1);
  Require(std::all_of(text.begin(), text.end(), IsSpace), E_INVALIDARG);
}

template <class Char, class Convert>
Bytes StringToBlob(std::basic_string_view<Char> text, DWORD flags, Convert convert) {
  if (flags & CRYPT_STRING_STRICT) CheckStrictBase64(text);
  // No form makes more bytes than its text has, which spares a long text the sizing pass.
  Bytes bytes(text.size() * sizeof(Char) + 1);
  DWORD size = Size(bytes);
  // To CryptoAPI a length of 0 means "up to the terminator".
  static constexpr Char kEmpty[1] = {};
  Check(convert(text.empty() ? kEmpty : text.data(), Size(text), flags & ~CRYPT_STRING_STRICT,
                bytes.data(), &size, nullptr, nullptr));
  bytes.resize(size);
  return bytes;
}

template <class Text, class Convert>
Text BlobToString(ByteView bytes, DWORD flags, Convert convert) {
  if (bytes.empty()) return {};
  return Query<Text>([&](auto* text, DWORD* length) {
    return convert(bytes.data(), Size(bytes), flags, text, length);
  });
}

// What stands between the header and the trailer of a PEM text. Only white space may follow the
// trailer: a second armour, or words, would otherwise be dropped unseen.
std::string_view CutArmour(std::string_view text) {
  const std::size_t label = text.find_first_not_of('-');
  const std::size_t data = text.find_first_not_of('-', text.find('-', label));
  const std::size_t trailer = text.find('-', data);
  Require(trailer != text.npos, E_FAIL);
  const std::size_t trailerLabel = text.find_first_not_of('-', trailer);
  const std::size_t after = text.find_first_not_of('-', text.find('-', trailerLabel));
  if (after != text.npos) RequireBase64Text(std::all_of(text.begin() + after, text.end(), IsSpace));
  return text.substr(data, trailer - data);
}

// Text up to a terminating zero, as a file written by a C program may have.
Bytes Base64DecodeAnsi(std::string_view text) {
  text = UpToZero(text);
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  std::optional<Bytes> bytes =
      FromBase64Text(text.starts_with('-') ? CutArmour(text) : text, kBase64Spaces);
  RequireBase64Text(bytes.has_value());
  return std::move(*bytes);
}

Bytes Base64DecodeUtf16LE(ByteView text) { return Base64DecodeAnsi(WideToUtf8(text)); }

Bytes Base64DecodeUtf16BE(ByteView text) {
  Require(text.size() % 2 == 0, E_INVALIDARG);
  Bytes swapped = ToBytes(text);
  for (std::size_t i = 0; i < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
  return Base64DecodeUtf16LE(swapped);
}

// Whether the input, read as UTF-16 with its low bytes at `low` (0 or 1), starts like Base64.
bool IsUtf16Text(ByteView input, std::size_t low) {
  for (; input.size() >= 2; input = input.subspan(2)) {
    const char32_t unit = input[low] | input[1 - low] << 8;
    if (!IsLayoutSpace(unit)) return StartsEncodedText(unit);
  }
  return false;
}

// Large contents come as nothing but digits and padding, which take one pass and one buffer.
// Nothing for any other text.
std::optional<Bytes> DecodeBareBase64(std::string_view text) {
  constexpr std::size_t kGroupLength = 4;
  if (text.find('\n') != text.npos) return std::nullopt;
  Bytes bytes(text.size() / kGroupLength * 3);
  bytes.resize(DecodeBase64Groups(text, bytes.data()) - bytes.data());
  if (text.empty()) return bytes;
  const bool isPaddedGroup = text.size() == kGroupLength && IsBase64Digit(text[0]) &&
                             IsBase64Digit(text[1]) && (IsBase64Digit(text[2]) || text[2] == '=') &&
                             text[3] == '=';
  if (!isPaddedGroup) return std::nullopt;
  Append(bytes, FromBase64(text));
  return bytes;
}

}  // namespace

Bytes StringToBlobA(std::string_view text, DWORD flags) {
  return StringToBlob(text, flags, CryptStringToBinaryA);
}

Bytes StringToBlobW(WStringView text, DWORD flags) {
  return StringToBlob(text, flags, CryptStringToBinaryW);
}

std::string BlobToStringA(ByteView bytes, DWORD flags) {
  return BlobToString<std::string>(bytes, flags, CryptBinaryToStringA);
}

WString BlobToStringW(ByteView bytes, DWORD flags) {
  return BlobToString<WString>(bytes, flags, CryptBinaryToStringW);
}

std::string EncodeBase64(ByteView bytes) { return ToBase64(bytes, kBase64LineLength); }

Bytes DecodeBase64Text(ByteView input) {
  Require(!input.empty(), E_INVALIDARG);
  const std::string_view text = AsText(input);
  const auto marked = [&](std::string_view mark) {
    return text.size() > mark.size() && text.starts_with(mark);
  };
  if (marked(kUtf8Mark)) return Base64DecodeAnsi(text.substr(kUtf8Mark.size()));
  if (marked(kUtf16LEMark)) return Base64DecodeUtf16LE(input.subspan(kUtf16LEMark.size()));
  if (marked(kUtf16BEMark)) return Base64DecodeUtf16BE(input.subspan(kUtf16BEMark.size()));
  if (IsUtf16Text(input, 0)) return Base64DecodeUtf16LE(input);
  if (IsUtf16Text(input, 1)) return Base64DecodeUtf16BE(input);
  const auto first = std::find_if_not(input.begin(), input.end(), IsSpace);
  if (first != input.end() && StartsEncodedText(*first)) return Base64DecodeAnsi(text);
  return ToBytes(input);
}

Bytes Utf8ToWide(std::string_view text) {
  return ToUtf16Bytes(ToWide(text, CP_UTF8, MB_ERR_INVALID_CHARS));
}

std::string WideToUtf8(ByteView bytes) {
  Require(bytes.size() >= sizeof(WCHAR), HRESULT_FROM_WIN32(ERROR_INVALID_PARAMETER));
  return ToNarrow(FromUtf16Bytes(bytes));
}

Bytes DecodeContent(std::string_view text, ContentEncoding encoding) {
  if (text.empty()) return {};
  if (encoding == ContentEncoding::kUtf16) return Utf8ToWide(text);
  if (std::optional<Bytes> bytes = DecodeBareBase64(text)) return std::move(*bytes);
  return StringToBlobA(text, CRYPT_STRING_STRICT | CRYPT_STRING_BASE64_ANY);
}

void SetContentWithEncoding(EncodedContent& content, std::string_view text) {
  content.bytes = {};
  content.bytes = DecodeContent(text, content.encoding);
}

std::string GetContentWithEncoding(const EncodedContent& content) {
  if (content.bytes.empty()) return {};
  return content.encoding == ContentEncoding::kUtf16 ? WideToUtf8(content.bytes)
                                                     : ToBase64(content.bytes);
}

Bytes EncodeObject(LPCSTR type, const void* record) {
  return Query([&](BYTE* encoded, DWORD* size) {
    return CryptEncodeObject(kAsnEncoding, type, record, encoded, size);
  });
}

}  // namespace Dedidav
