#include "base/der.h"

#include "base/call_budget.h"
#include "base/file_time.h"
#include "base/text.h"

namespace Dedidav::Der {
namespace {

constexpr BYTE kLongForm = 0x80;    // in a length octet
constexpr BYTE kMoreDigits = 0x80;  // in a digit of an object identifier's arc
constexpr BYTE kHighTagNumber = 0x1F;

// Bounds on what hostile input can make us do.
constexpr std::size_t kMaxOidSize = 1024;

// Of the base-128 digits of one arc of an object identifier. The longest arcs in use are the
// 128-bit UUIDs under 2.25, of 19 digits. Turning an arc into decimal text takes time that grows
// with the square of its length, so a longer one is refused: every identifier is then read in
// linear time.
constexpr std::size_t kMaxArcSize = 24;

// What reading one element costs beyond its header, in DER bytes: its views, and the copies that
// the walkers above make of them. Its content is charged by whoever reads that.
constexpr std::size_t kElementCost = 16;

Element ParseElement(ByteView input) {
  ElementWalk walk;
  const std::optional<std::size_t> size = walk.SizeIn(input);
  Require(size.has_value(), CRYPT_E_ASN1_EOD);
  const Header header = *walk.HeaderIn(input);
  const std::size_t length =
      header.length ? *header.length : *size - header.size - kEndOfContentsSize;
  return {header.tag, input.subspan(header.size, length), input.first(*size)};
}

void AppendOctets(const Element& element, int depth, Bytes& out) {
  if ((element.tag & kConstructed) == 0) return Append(out, element.content);
  Require(depth < kMaxNesting, CRYPT_E_ASN1_CORRUPT);
  for (Reader pieces(element.content); !pieces.AtEnd();) {
    const Element piece = pieces.Read();
    Require((piece.tag & ~kConstructed) == kOctetString, CRYPT_E_ASN1_BADTAG);
    AppendOctets(piece, depth + 1, out);
  }
}

// An arc of an object identifier. Arcs have no upper bound (those below 2.25 are UUIDs), so this
// keeps a number of any size, in limbs of `kDigitsPerLimb` digits of the base that it will be
// written in, least significant first.
template <int kBase, int kDigitsPerLimb>
class Arc {
 public:
  // The addend may be negative as long as the number is not.
  void MultiplyAdd(int factor, int addend) {
    std::int64_t carry = addend;
    for (std::int64_t& limb : limbs_) {
      const std::int64_t value = limb * factor + carry;
      limb = (value % kLimb + kLimb) % kLimb;
      carry = (value - limb) / kLimb;
    }
    for (; carry > 0; carry /= kLimb) limbs_.push_back(carry % kLimb);
    while (limbs_.size() > 1 && limbs_.back() == 0) limbs_.pop_back();
  }

  // Most significant first, without leading zeros.
  Bytes Digits() const {
    Bytes digits;
    for (const std::int64_t limb : limbs_) {
      std::int64_t rest = limb;
      for (int i = 0; i < kDigitsPerLimb; ++i, rest /= kBase) digits.push_back(BYTE(rest % kBase));
    }
    while (digits.size() > 1 && digits.back() == 0) digits.pop_back();
    return Reversed(digits);
  }

 private:
  static constexpr std::int64_t kLimb = [] {
    std::int64_t limb = 1;
    for (int i = 0; i < kDigitsPerLimb; ++i) limb *= kBase;
    return limb;
  }();

  std::vector<std::int64_t> limbs_{0};
};

// Limbs that a factor of 128 or of 10 cannot carry out of 64 bits.
using DecimalArc = Arc<10, 9>;
using Base128Arc = Arc<128, 4>;

bool IsDecimal(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Takes the next `count` characters of `text` as a number.
WORD TakeNumber(std::string_view& text, std::size_t count) {
  Require(text.size() >= count && IsDecimal(text.substr(0, count)), CRYPT_E_ASN1_CORRUPT);
  int number = 0;
  for (const char digit : text.substr(0, count)) number = number * 10 + (digit - '0');
  text.remove_prefix(count);
  return WORD(number);
}

std::string TimeText(const SYSTEMTIME& time) {
  Require(time.wYear <= 9999, CRYPT_E_ASN1_LARGE);
  return Format("%04d%02d%02d%02d%02d%02dZ", time.wYear, time.wMonth, time.wDay, time.wHour,
                time.wMinute, time.wSecond);
}

template <class Parts>
Bytes EncodeParts(Tag tag, const Parts& parts) {
  std::size_t length = 0;
  for (const ByteView part : parts) length += part.size();
  Bytes element = EncodeHeader(tag, length);
  element.reserve(element.size() + length);
  for (const ByteView part : parts) Append(element, part);
  return element;
}

}  // namespace

std::optional<Header> ParseHeader(ByteView input) {
  if (input.size() < 2) return std::nullopt;
  const Tag tag = input[0];
  Require((tag & kHighTagNumber) != kHighTagNumber, CRYPT_E_ASN1_BADTAG);
  if (input[1] < kLongForm) return Header{tag, 2, input[1]};
  if (input[1] == kLongForm) {
    Require((tag & kConstructed) != 0, CRYPT_E_ASN1_CORRUPT);
    return Header{tag, 2, std::nullopt};
  }
  const std::size_t count = input[1] - kLongForm;
  Require(count <= sizeof(DWORD), CRYPT_E_ASN1_LARGE);
  if (input.size() < 2 + count) return std::nullopt;
  std::size_t length = 0;
  for (const BYTE byte : input.subspan(2, count)) length = length << 8 | byte;
  return Header{tag, 2 + count, length};
}

std::optional<Header> ElementWalk::HeaderIn(ByteView input) {
  if (!header_) header_ = ParseHeader(input);
  return header_;
}

std::optional<std::size_t> ElementWalk::SizeIn(ByteView input) {
  while (!done_) {
    Require(open_ < kMaxNesting, CRYPT_E_ASN1_CORRUPT);
    const std::optional<Header> header =
        at_ == 0 ? HeaderIn(input) : ParseHeader(input.subspan(at_));
    if (!header) return std::nullopt;
    const std::size_t content = at_ + header->size;
    if (!header->length) {
      ChargeWork(Work::kDerByte, header->size + kElementCost);
      ++open_;
      at_ = content;
      continue;
    }
    if (input.size() - content < *header->length) return std::nullopt;
    const std::size_t end = content + *header->length;
    ChargeWork(Work::kDerByte, header->size + kElementCost);
    if (open_ > 0 && header->tag == kEndOfContents) {
      Require(end - at_ == kEndOfContentsSize, CRYPT_E_ASN1_CORRUPT);
      --open_;
    }
    at_ = end;
    done_ = open_ == 0;
  }
  return at_;
}

void Reader::ExpectEnd() const { Require(AtEnd(), CRYPT_E_ASN1_CORRUPT); }

Element Reader::Read() {
  const Element element = ParseElement(rest_);
  rest_ = rest_.subspan(element.encoded.size());
  return element;
}

Element Reader::Read(Tag tag) {
  Require(AtEnd() || NextIs(tag), CRYPT_E_ASN1_BADTAG);
  return Read();
}

std::optional<Element> Reader::ReadIf(Tag tag) {
  return NextIs(tag) ? std::optional(Read()) : std::nullopt;
}

bool Reader::ReadBoolean() {
  const ByteView content = Read(kBoolean).content;
  Require(content.size() == 1, CRYPT_E_ASN1_CORRUPT);
  return content[0] != 0;
}

std::int64_t Reader::ReadInteger(Tag tag) {
  const ByteView content = Read(tag).content;
  Require(!content.empty(), CRYPT_E_ASN1_CORRUPT);
  Require(content.size() <= sizeof(std::int64_t), CRYPT_E_ASN1_LARGE);
  std::int64_t value = content[0] < 0x80 ? content[0] : content[0] - 0x100;  // two's complement
  for (const BYTE byte : content.subspan(1)) value = value * 256 + byte;
  return value;
}

std::string Reader::ReadOid(Tag tag) {
  const ByteView content = Read(tag).content;
  Require(!content.empty() && content.back() < kMoreDigits, CRYPT_E_ASN1_CORRUPT);
  Require(content.size() <= kMaxOidSize, CRYPT_E_ASN1_LARGE);
  // The first number holds two arcs: 40 times the first (0, 1 or 2) plus the second.
  const int firstArc = std::min(content[0] / 40, 2);
  std::string dotted = std::to_string(firstArc);
  for (auto byte = content.begin(); byte != content.end();) {
    Require(*byte != kMoreDigits, CRYPT_E_ASN1_CORRUPT);  // a leading zero
    const int offset = byte == content.begin() ? 40 * firstArc : 0;
    const auto last =
        std::find_if(byte, content.end(), [](BYTE digit) { return digit < kMoreDigits; });
    Require(last - byte < std::ptrdiff_t(kMaxArcSize), CRYPT_E_ASN1_LARGE);
    DecimalArc arc;
    do {
      arc.MultiplyAdd(128, *byte & ~kMoreDigits);
    } while (*byte++ >= kMoreDigits);
    arc.MultiplyAdd(1, -offset);
    dotted += '.';
    for (const BYTE digit : arc.Digits()) dotted += char('0' + digit);
  }
  return dotted;
}

Bytes Reader::ReadOctets(Tag tag) {
  Bytes octets;
  AppendOctets(Read(NextIs(tag) ? tag : tag | kConstructed), 0, octets);
  return octets;
}

FILETIME Reader::ReadTime() {
  const bool isUtcTime = NextIs(kUtcTime);
  std::string_view text = AsText(Read(isUtcTime ? kUtcTime : kGeneralizedTime).content);
  SYSTEMTIME fields{};
  fields.wYear = TakeNumber(text, isUtcTime ? 2 : 4);
  if (isUtcTime) fields.wYear += fields.wYear < 50 ? 2000 : 1900;
  for (WORD* field :
       {&fields.wMonth, &fields.wDay, &fields.wHour, &fields.wMinute, &fields.wSecond}) {
    *field = TakeNumber(text, 2);
  }
  Require(text.ends_with('Z'), CRYPT_E_ASN1_CORRUPT);
  text.remove_suffix(1);
  if (!text.empty()) {
    Require(!isUtcTime && text[0] == '.' && IsDecimal(text.substr(1)), CRYPT_E_ASN1_CORRUPT);
    const std::string fraction = std::string(text.substr(1, 3)) + "00";
    std::string_view milliseconds = fraction;
    fields.wMilliseconds = TakeNumber(milliseconds, 3);
  }
  const std::optional<TimePoint> time = FromSystemTime(fields);
  Require(time.has_value(), CRYPT_E_ASN1_CORRUPT);
  return ToFileTime(*time);
}

Bytes EncodeHeader(Tag tag, std::size_t length) {
  if (length < kLongForm) return {tag, BYTE(length)};
  Bytes reversed;
  for (; length != 0; length >>= 8) reversed.push_back(BYTE(length));
  reversed.push_back(BYTE(kLongForm | reversed.size()));
  reversed.push_back(tag);
  return Reversed(reversed);
}

Bytes Encode(Tag tag, ByteView content) { return EncodeParts(tag, std::span(&content, 1)); }

Bytes Encode(Tag tag, std::initializer_list<ByteView> parts) { return EncodeParts(tag, parts); }

Bytes EncodeList(Tag tag, const std::vector<Bytes>& parts) { return EncodeParts(tag, parts); }

Bytes SetOf(std::vector<Bytes> elements, Tag tag) {
  std::sort(elements.begin(), elements.end());
  return EncodeList(tag, elements);
}

Bytes Integer(std::int64_t value, Tag tag) {
  Bytes reversed{BYTE(value)};
  while (value < -128 || value > 127) reversed.push_back(BYTE(value >>= 8));
  return Encode(tag, Reversed(reversed));
}

Bytes BitString(ByteView bits, BYTE unusedBits) {
  return Encode(kBitString, {BytesOf(unusedBits), bits});
}

Bytes Oid(std::string_view dotted, Tag tag) {
  Require(dotted.size() > 2 && dotted.size() <= kMaxOidSize && dotted[0] >= '0' &&
              dotted[0] <= '2' && dotted[1] == '.',
          CRYPT_E_ASN1_ERROR);
  const int firstArc = dotted[0] - '0';
  Bytes content;
  for (std::size_t start = 2; start <= dotted.size();) {
    const std::string_view text = dotted.substr(start, dotted.find('.', start) - start);
    // A leading zero would give a second text for one identifier, which comparisons of the text
    // miss.
    Require(IsDecimal(text) && (text.size() == 1 || text[0] != '0'), CRYPT_E_ASN1_ERROR);
    // A base-128 digit is worth fewer than three decimal ones: this bounds the work, the size of
    // the result decides.
    Require(text.size() <= 3 * kMaxArcSize, CRYPT_E_ASN1_ERROR);
    Base128Arc arc;
    for (const char digit : text) arc.MultiplyAdd(10, digit - '0');
    if (content.empty()) {
      Require(firstArc == 2 || (arc.Digits().size() == 1 && arc.Digits()[0] < 40),
              CRYPT_E_ASN1_ERROR);
      arc.MultiplyAdd(1, 40 * firstArc);
    }
    Require(arc.Digits().size() <= kMaxArcSize, CRYPT_E_ASN1_ERROR);
    for (const BYTE digit : arc.Digits()) content.push_back(digit | kMoreDigits);
    content.back() &= BYTE(~kMoreDigits);
    start += text.size() + 1;
  }
  return Encode(tag, content);
}

Bytes Time(const FILETIME& time) {
  const SYSTEMTIME fields = ToSystemTime(FromFileTime(time));
  if (fields.wYear < 1950 || fields.wYear > 2049) return GeneralizedTime(time);
  return Encode(kUtcTime, AsBytes(TimeText(fields).substr(2)));
}

Bytes GeneralizedTime(const FILETIME& time) {
  return Encode(kGeneralizedTime, AsBytes(TimeText(ToSystemTime(FromFileTime(time)))));
}

}  // namespace Dedidav::Der
