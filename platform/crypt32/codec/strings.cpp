// ASN.1's character strings.

#include "crypt32/codec/codecs.h"

namespace Dedidav::Platform {
namespace {

// One character per byte, which is Latin-1 for the bytes that ASCII lacks.
WString FromBytes(ByteView content) { return {content.begin(), content.end()}; }

WString FromUtf8(ByteView content) { return ToWide(AsText(content)); }

// Nobody ever wrote T.61 into these: it is UTF-8, or else Latin-1.
WString FromTeletex(ByteView content) {
  // The text counts as UTF-8 only if turning it back into narrow text gives the same bytes. C3 A9
  // passes and becomes U+00E9; bytes that come back changed are read again, one character per
  // byte.
  const WString text = FromUtf8(content);
  return ToNarrow(text) == AsText(content) ? text : FromBytes(content);
}

// Big-endian characters of `kWidth` bytes.
template <std::size_t kWidth>
WString FromUcs(ByteView content) {
  constexpr char32_t kFirstSupplementary = 0x10000;
  constexpr char32_t kLastCharacter = 0x10FFFF;
  // Whole characters only, so that `first` and `subspan` below stay inside the content: three
  // bytes are refused for a width of 2. Empty content passes and gives an empty text.
  Require(content.size() % kWidth == 0, CRYPT_E_ASN1_CORRUPT);
  WString text;
  for (; !content.empty(); content = content.subspan(kWidth)) {
    char32_t character = 0;
    for (const BYTE byte : content.first(kWidth)) character = character << 8 | byte;
    Require(character <= kLastCharacter, CRYPT_E_ASN1_CORRUPT);
    // In a two-byte string each unit lands here, surrogates included, so a pair in the input comes
    // out as the same pair.
    if (character < kFirstSupplementary) {
      text += WCHAR(character);
    } else {  // RFC 2781, 2.1
      // U+1F600 leaves 0xF600 after the subtraction. Its upper bits, 0x3D, give D83D and its lower
      // ten bits, 0x200, give DE00.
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

// Searched by tag to decode and by value type to encode, so both columns must stay free of
// duplicates: the search stops at the first match.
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

// X.680, 41: the types that are written with one byte for each character.
struct Alphabet {
  Der::Tag tag;
  bool (*has)(WCHAR character);
  HRESULT refusal;
};

bool IsNumeric(WCHAR c) { return (c >= '0' && c <= '9') || c == ' '; }

bool IsPrintable(WCHAR c) {
  return IsNumeric(c) || (LowerAscii(c) >= 'a' && LowerAscii(c) <= 'z') ||
         WStringView(u"'()+,-./:=?").find(c) != WStringView::npos;
}

// A tag without a row here makes AlphabetOf throw E_INVALIDARG. UTF-8 and BMP strings need none,
// because EncodeText writes them without asking for an alphabet.
constexpr Alphabet kAlphabets[] = {
    {Der::kNumericString, IsNumeric, CRYPT_E_INVALID_NUMERIC_STRING},
    {Der::kPrintableString, IsPrintable, CRYPT_E_INVALID_PRINTABLE_STRING},
    {Der::kIa5String, [](WCHAR c) { return c <= 0x7F; }, CRYPT_E_INVALID_IA5_STRING},
    {Der::kTeletexString, [](WCHAR c) { return c <= 0xFF; }, E_INVALIDARG},
};

const Alphabet& AlphabetOf(Der::Tag tag) {
  const auto* const alphabet = std::ranges::find(kAlphabets, tag, &Alphabet::tag);
  Require(alphabet != std::end(kAlphabets), E_INVALIDARG);
  return *alphabet;
}

}  // namespace

// No value means that the element is not a character string, which is different from a string with
// no characters. DecodeAnyString throws for the same case.
std::optional<WString> StringText(const Der::Element& element) {
  const StringType* const type = FindStringType(element.tag);
  return type ? std::optional(type->read(element.content)) : std::nullopt;
}

CERT_NAME_VALUE DecodeAnyString(Der::Reader& input, RecordWriter& out) {
  const Der::Element element = input.Read();
  const StringType* const type = FindStringType(element.tag);
  Require(type != nullptr, CRYPT_E_ASN1_BADTAG);
  const WString text = type->read(element.content);
  // The value type keeps the string type that was read, while the text is wide whatever that type
  // was. The size counts bytes, not characters: "AB" gives 4.
  return {type->valueType,
          {DWORD(Size(text) * sizeof(WCHAR)), reinterpret_cast<BYTE*>(out.Text(text))}};
}

// The alphabet is looked up before the first character, so a tag without one throws even for empty
// text. With a known tag, empty text fits.
bool CanHold(Der::Tag stringType, WStringView text) {
  return std::ranges::all_of(text, AlphabetOf(stringType).has);
}

Bytes EncodeText(Der::Tag stringType, WStringView text) {
  if (stringType == Der::kUtf8String) return Der::Encode(stringType, AsBytes(ToNarrow(text)));
  const bool isWide = stringType == Der::kBmpString;
  // This must come before the loop, which keeps just the low byte of each character: unchecked,
  // U+0141 would be written as 41, the letter A.
  if (!isWide) Require(CanHold(stringType, text), AlphabetOf(stringType).refusal);
  Bytes content;
  for (const WCHAR character : text) {
    // High byte first, as FromUcs reads it: U+20AC becomes 20 AC. A surrogate pair is written as
    // its two units.
    if (isWide) content.push_back(BYTE(character >> 8));
    content.push_back(BYTE(character));
  }
  return Der::Encode(stringType, content);
}

Bytes EncodeAnyString(const CERT_NAME_VALUE& value) {
  const auto* const type =
      std::ranges::find(kStringTypes, value.dwValueType, &StringType::valueType);
  Require(type != std::end(kStringTypes), E_INVALIDARG);
  // The blob holds wide text whatever type it names, with its length in bytes. EncodeText then
  // converts it to the form that the tag calls for.
  return EncodeText(type->tag, {reinterpret_cast<const WCHAR*>(value.Value.pbData),
                                value.Value.cbData / sizeof(WCHAR)});
}

}  // namespace Dedidav::Platform
