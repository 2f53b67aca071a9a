/*
 * Checks the DER encoders, the Reader and the ElementWalk against encodings written out in hex.
 * Valid values are mostly taken both ways, and malformed ones must fail with the code that fits:
 * CRYPT_E_ASN1_EOD for input that stops short, others for oversized or corrupt input. The last
 * tests hold the walk to the reader's verdict on the same bytes, whether they come whole or as
 * growing prefixes.
 */
#include "base/der.h"

#include "base/file_time.h"
#include "support/expect.h"

namespace Dedidav::Der {
namespace {

Bytes Hex(std::string_view text) { return FromHex(text).value(); }

// The encodings are those of `openssl asn1parse -genstr`.
TEST(Der, AgreesWithOpenSslOnIdentifiersAndIntegers) {
  // The first two arcs share one number: 1.2 gives 40 + 2 = 0x2A, and 2.999 gives 80 + 999 = 1079,
  // which is 8 * 128 + 55 and so 88 37. Likewise 643 is 5 * 128 + 3, or 85 03.
  for (const auto& [dotted, der] : {std::pair{"1.2.643.7.1.1.2.2", "06082A85030701010202"},
                                    {"0.39.0", "06022700"},
                                    {"2.999.3", "0603883703"},
                                    {"2.25.329800735698586629295641978511506172918",
                                     "06146983F09DA7EBCFDEE0C7A1A7B2C0948CC8F9D776"}}) {
    EXPECT_EQ(ToHex(Oid(dotted)), der);
    EXPECT_EQ(Reader(Hex(der)).ReadOid(), dotted);
  }
  // 128 needs a leading zero byte, since 80 alone reads as -128.
  for (const auto& [number, der] :
       {std::pair{0, "020100"}, {128, "02020080"}, {-128, "020180"}, {-129, "0202FF7F"}}) {
    EXPECT_EQ(ToHex(Integer(number)), der);
    EXPECT_EQ(Reader(Hex(der)).ReadInteger(), number);
  }
  // Refused are missing or empty arcs, a first arc above 2, a second above 39 under 1, characters
  // other than digits, and leading zeros.
  for (const char* text :
       {"", "1", "1.", "3.1", "1.40", "1.2.", "1..2", "1.2.x", "1.-2", "1.02.643", "1.2.00"}) {
    EXPECT_FAILS(CRYPT_E_ASN1_ERROR, Oid(text)) << text;
  }
}

// Arcs of up to 24 base-128 digits (168 bits) are read and written; a longer one would cost time
// that grows with the square of its length.
TEST(Der, BoundsTheArcsOfIdentifiers) {
  // The last arc is 2^168 - 1, the largest that fits 24 digits; the next line but one adds 1 to
  // it.
  const std::string longest = "1.2.374144419156711147060143317175368453031918731001855";
  EXPECT_EQ(Reader(Oid(longest)).ReadOid(), longest);
  EXPECT_FAILS(CRYPT_E_ASN1_ERROR, Oid("1.2.374144419156711147060143317175368453031918731001856"));
  EXPECT_FAILS(CRYPT_E_ASN1_ERROR, Oid("1.2." + std::string(1000, '7')));
  // Length 0x1A is 26 bytes: 2A, 24 continued digits and a final one, which makes an arc of 25
  // digits.
  Bytes tooLong = Hex("061A2A");
  tooLong.insert(tooLong.end(), 24, 0x81);
  tooLong.push_back(0x01);
  EXPECT_FAILS(CRYPT_E_ASN1_LARGE, Reader(tooLong).ReadOid());
}

TEST(Der, ChoosesTheTimeTypeByTheYear) {
  // UTCTime has two digits for the year and covers 1950 to 2049, so 49 means 2049 and 50 means
  // 1950. The years on either side need GeneralizedTime.
  for (const auto& [tag, text] : {std::pair{kUtcTime, "491231235959Z"},
                                  {kUtcTime, "500101000000Z"},
                                  {kGeneralizedTime, "20500101000000Z"},
                                  {kGeneralizedTime, "19491231235959Z"}}) {
    const Bytes der = Encode(tag, AsBytes(text));
    EXPECT_EQ(Time(Reader(der).ReadTime()), der) << text;
  }
  const auto read = [](const char* text) {
    return Reader(Encode(kGeneralizedTime, AsBytes(text))).ReadTime();
  };
  EXPECT_EQ(FromFileTime(read("19700101000001.25Z")), TimePoint(std::chrono::milliseconds(1250)));
  // In turn: a 29 February outside a leap year, no Z, no seconds, and a point without digits.
  for (const char* text :
       {"20230229000000Z", "20240101000000", "202401010000Z", "20240101000000.Z"}) {
    EXPECT_FAILS(CRYPT_E_ASN1_CORRUPT, read(text)) << text;
  }
}

TEST(Der, ReadsIndefiniteLengthsAndPiecedOctets) {
  // An indefinite sequence holds an octet string in two pieces, "A" and a nested "B", then a null.
  // A boolean follows the sequence's end marker.
  const Bytes ber = Hex("3080248004014124030401420000050000000101FF");
  Reader outer(ber);
  Reader inner = outer.Enter();
  EXPECT_EQ(AsText(inner.ReadOctets()), "AB");
  EXPECT_TRUE(inner.ReadIf(kNull) && inner.AtEnd() && outer.ReadBoolean());
}

TEST(Der, RefusesMalformedInput) {
  std::string bottomless;
  // Nesting this deep must be refused at the limit rather than exhaust the stack.
  for (int i = 0; i < 100000; ++i) bottomless += "3080";
  const struct {
    std::string hex;
    HRESULT code;
  } cases[] = {{"", CRYPT_E_ASN1_EOD},
               {"0402FF", CRYPT_E_ASN1_EOD},
               {"0484FFFFFFFF00", CRYPT_E_ASN1_EOD},
               {"04850100000000", CRYPT_E_ASN1_LARGE},
               {"30800500", CRYPT_E_ASN1_EOD},
               {"04800000", CRYPT_E_ASN1_CORRUPT},
               {bottomless, CRYPT_E_ASN1_CORRUPT}};
  for (const auto& test : cases) {
    EXPECT_FAILS(test.code, Reader(Hex(test.hex)).Read()) << test.hex.substr(0, 20);
  }
}

// What a walk fed one more byte at a time says: nothing until the element has all come, then its
// size, however much follows it.
TEST(Der, WalksAnElementAsItsBytesCome) {
  const Bytes ber = Hex("3080248004014124030401420000050000000101FF");
  // The three bytes left out are the boolean behind the sequence, so of 21 bytes the element takes
  // 18. The same walk gets every prefix, and from 18 bytes on must keep answering 18.
  const std::size_t element = ber.size() - 3;
  ElementWalk walk;
  EXPECT_FALSE(walk.HeaderIn(ByteView(ber).first(1)));
  for (std::size_t came = 0; came <= ber.size(); ++came) {
    const std::optional<std::size_t> size = walk.SizeIn(ByteView(ber).first(came));
    EXPECT_EQ(size, came < element ? std::nullopt : std::optional(element)) << came;
  }
  const std::optional<Header> header = walk.HeaderIn(ber);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->tag, kSequence);
  EXPECT_EQ(header->size, 2U);
  // The length is indefinite, so the header has none to give.
  EXPECT_FALSE(header->length);
}

// The walk refuses what the reader refuses, whether the bytes come whole or one at a time.
TEST(Der, WalksNoFurtherThanTheReaderReads) {
  const auto nested = [](int depth) {
    std::string hex;
    for (int i = 0; i < depth; ++i) hex += "3080";
    for (int i = 0; i < depth; ++i) hex += "0000";
    return Hex(hex);
  };
  // Each level costs four bytes, two to open and two to close. One level below kMaxNesting passes,
  // and kMaxNesting itself is refused below.
  EXPECT_EQ(Reader(nested(kMaxNesting - 1)).Read().encoded.size(), 4U * (kMaxNesting - 1));
  EXPECT_EQ(ElementWalk().SizeIn(nested(kMaxNesting - 1)), 4U * (kMaxNesting - 1));
  // A tag of 0 inside an indefinite length ends it, and has no content.
  for (const Bytes& malformed : {nested(kMaxNesting), Hex("30800001000000"), Hex("3080008100")}) {
    SCOPED_TRACE(ToHex(malformed).substr(0, 20));
    EXPECT_FAILS(CRYPT_E_ASN1_CORRUPT, Reader(malformed).Read());
    EXPECT_FAILS(CRYPT_E_ASN1_CORRUPT, ElementWalk().SizeIn(malformed));
    // One walk is kept for all prefixes, so the refusal must come from what it remembers plus the
    // new byte.
    ElementWalk pieces;
    EXPECT_FAILS(CRYPT_E_ASN1_CORRUPT, [&] {
      for (std::size_t came = 0; came <= malformed.size(); ++came) {
        pieces.SizeIn(ByteView(malformed).first(came));
      }
    }());
  }
}

}  // namespace
}  // namespace Dedidav::Der
