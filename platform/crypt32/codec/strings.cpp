// ASN.1's character strings.

#include "crypt32/codec/codecs.h"

namespace Dedidav::Platform {
namespace {

// One character per byte, which is Latin-1 for the bytes that ASCII lacks.
WString FromBytes(ByteView content) { return {content.begin(), content.end()}; }

WString FromUtf8(ByteView content) { return ToWide(AsText(content)); }

// Nobody ever wrote T.61 into these: it is UTF-8, or else Latin-1.
WString FromTeletex(ByteView content) {
  const WString text = FromUtf8(content);
  return ToNarrow(text) == AsText(content) ? text : FromBytes(content);
}

// Big-endian characters of `kWidth` bytes.
template <std::size_t kWidth>
WString FromUcs(ByteView content) {
  constexpr char32_t kFirstSupplementary = 0x10000;
  constexpr char32_t kLastCharacter = 0x10FFFF;
  Require(content.size() % kWidth == 0, CRYPT_E_ASN1_CORRUPT);
  WString text;
  for (; !content.empty(); content = content.subspan(kWidth)) {
    char32_t character = 0;
    for (const BYTE byte : content.first(kWidth)) character = character << 8 | byte;
    Require(character <= kLastCharacter, CRYPT_E_ASN1_CORRUPT);
    if (character < kFirstSupplementary) {
      text += WCHAR(character);
    } else {  // RFC 2781, 2.1
      character -= kFirstSupplementary;
      text += {WCHAR(0xD800 | character >> 10), WCHAR(0xDC00 | (character & 0x3FF))};
    }
  }
  return text;
}

struct StringType {
  Der::Tag tag;
  DWORD valueType;
  WString (*read)(ByteView content);
};

constexpr StringType kStringTypes[] = {
    {Der::kUtf8String, CERT_RDN_UTF8_STRING, FromUtf8},
    {Der::kNumericString, CERT_RDN_NUMERIC_STRING, FromBytes},
    {Der::kPrintableString, CERT_RDN_PRINTABLE_STRING, FromBytes},
    {Der::kTeletexString, CERT_RDN_TELETEX_STRING, FromTeletex},
    {Der::kIa5String, CERT_RDN_IA5_STRING, FromBytes},
    {Der::kVisibleString, CERT_RDN_VISIBLE_STRING, FromBytes},
    {Der::kUniversalString, CERT_RDN_UNIVERSAL_STRING, FromUcs<4>},
    {Der::kBmpString, CERT_RDN_BMP_STRING, FromUcs<2>},
};

const StringType* FindStringType(Der::Tag tag) {
  const auto* const type = std::ranges::find(kStringTypes, tag, &StringType::tag);
  return type == std::end(kStringTypes) ? nullptr : type;
}

}  // namespace

std::optional<WString> StringText(const Der::Element& element) {
  const StringType* const type = FindStringType(element.tag);
  return type ? std::optional(type->read(element.content)) : std::nullopt;
}

CERT_NAME_VALUE DecodeAnyString(Der::Reader& input, RecordWriter& out) {
  const Der::Element element = input.Read();
  const StringType* const type = FindStringType(element.tag);
  Require(type != nullptr, CRYPT_E_ASN1_BADTAG);
  const WString text = type->read(element.content);
  return {type->valueType,
          {DWORD(Size(text) * sizeof(WCHAR)), reinterpret_cast<BYTE*>(out.Text(text))}};
}

}  // namespace Dedidav::Platform
