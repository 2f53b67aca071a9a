// Reads BER and writes DER (ITU-T X.690), for the places that must see or keep exact bytes.
// Malformed input throws one of the CRYPT_E_ASN1 codes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"

namespace Dedidav::Der {

// How deep our own walkers follow nested elements: those of indefinite length, and the pieces of a
// constructed string. Real encoders nest them a few levels at most, and a whole certificate inside
// a signed message inside a time stamp is about 20 levels deep; far deeper input is an attack on
// the stack, and is refused as corrupt. OpenSSL's decoder has a tighter limit of its own.
constexpr int kMaxNesting = 64;

// The identifier octet. Tag numbers above 30 occur in none of our formats and are refused.
using Tag = BYTE;

constexpr Tag kBoolean = 0x01;
constexpr Tag kInteger = 0x02;
constexpr Tag kBitString = 0x03;
constexpr Tag kOctetString = 0x04;
constexpr Tag kNull = 0x05;
constexpr Tag kOid = 0x06;
constexpr Tag kEnumerated = 0x0A;
constexpr Tag kUtf8String = 0x0C;
constexpr Tag kNumericString = 0x12;
constexpr Tag kPrintableString = 0x13;
constexpr Tag kTeletexString = 0x14;
constexpr Tag kIa5String = 0x16;
constexpr Tag kUtcTime = 0x17;
constexpr Tag kGeneralizedTime = 0x18;
constexpr Tag kVisibleString = 0x1A;
constexpr Tag kUniversalString = 0x1C;
constexpr Tag kBmpString = 0x1E;
constexpr Tag kSequence = 0x30;
constexpr Tag kSet = 0x31;

constexpr Tag kConstructed = 0x20;

// What closes an indefinite length: a tag of 0 with a length of 0.
constexpr Tag kEndOfContents = 0x00;
constexpr std::size_t kEndOfContentsSize = 2;

// [number] around other elements, and [number] in place of a primitive type's tag.
constexpr Tag Context(int number) { return Tag(0xA0 | number); }
constexpr Tag ContextPrimitive(int number) { return Tag(0x80 | number); }

struct Header {
  Tag tag;
  std::size_t size;                   // of the tag and length octets
  std::optional<std::size_t> length;  // of the content; nothing when indefinite
};

// Nothing when `input` ends inside the header.
std::optional<Header> ParseHeader(ByteView input);

// Finds where one element ends, with the elements that its indefinite lengths hold, as its bytes
// come. Each call is given what has come of the element, from its first byte, and goes on from
// where the last one stopped, so that the walk costs what the element holds however small the
// pieces are in which it comes. It walks without recursion. Inside an indefinite length, a tag of
// 0 is its end-of-contents, and an element inside `kMaxNesting` of them is refused as corrupt.
class ElementWalk {
 public:
  // Nothing while the element's tag and length octets have not all come.
  std::optional<Header> HeaderIn(ByteView input);

  // Of the whole element; nothing while it has not all come.
  std::optional<std::size_t> SizeIn(ByteView input);

 private:
  std::optional<Header> header_;
  std::size_t at_ = 0;  // where the next header starts
  int open_ = 0;        // indefinite lengths entered and not yet ended
  bool done_ = false;
};

// Both views point into the reader's input.
struct Element {
  Tag tag;
  ByteView content;
  ByteView encoded;
};

// Walks over consecutive elements.
class Reader {
 public:
  explicit Reader(ByteView input) : rest_(input) {}

  bool AtEnd() const { return rest_.empty(); }
  bool NextIs(Tag tag) const { return !rest_.empty() && rest_.front() == tag; }
  void ExpectEnd() const;

  Element Read();
  Element Read(Tag tag);
  std::optional<Element> ReadIf(Tag tag);

  // Reads a constructed element and gives a reader over its content.
  Reader Enter(Tag tag = kSequence) { return Reader(Read(tag).content); }

  bool ReadBoolean();
  std::int64_t ReadInteger(Tag tag = kInteger);
  std::string ReadOid(Tag tag = kOid);

  // An OCTET STRING, with the pieces of a constructed one joined.
  Bytes ReadOctets(Tag tag = kOctetString);

  // A UTCTime or GeneralizedTime in UTC, with seconds.
  FILETIME ReadTime();

 private:
  ByteView rest_;
};

Bytes EncodeHeader(Tag tag, std::size_t length);

// The element whose content is the given parts, one after the other.
Bytes Encode(Tag tag, ByteView content);
Bytes Encode(Tag tag, std::initializer_list<ByteView> parts);
Bytes EncodeList(Tag tag, const std::vector<Bytes>& parts);

inline Bytes Sequence(std::initializer_list<ByteView> parts) { return Encode(kSequence, parts); }
inline Bytes Octets(ByteView content) { return Encode(kOctetString, content); }
inline Bytes Null() { return {kNull, 0}; }
inline Bytes Boolean(bool value) { return {kBoolean, 1, BYTE(value ? 0xFF : 0)}; }

// Sorts the elements, as DER demands.
Bytes SetOf(std::vector<Bytes> elements, Tag tag = kSet);
Bytes Integer(std::int64_t value, Tag tag = kInteger);
Bytes BitString(ByteView bits, BYTE unusedBits = 0);

// Takes the dotted decimal form; anything else gives CRYPT_E_ASN1_ERROR.
Bytes Oid(std::string_view dotted, Tag tag = kOid);

// RFC 5280, 4.1.2.5: UTCTime for the years 1950 to 2049, else GeneralizedTime.
Bytes Time(const FILETIME& time);
Bytes GeneralizedTime(const FILETIME& time);

}  // namespace Dedidav::Der
