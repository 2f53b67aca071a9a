// Names and decoders on encodings that openssl cannot be made to write.

#include "base/der.h"
#include "base/name_text.h"
#include "support/encoding.h"
#include "support/expect.h"

namespace Dedidav {
namespace {

Bytes Hex(std::string_view digits) { return FromHex(digits).value(); }

// The value comes with its own tag and length, so that a test can choose the string type.
Bytes Attribute(const char* oid, ByteView value) { return Der::Sequence({Der::Oid(oid), value}); }

std::string TextOf(ByteView name, DWORD form = CERT_X500_NAME_STR) {
  return ToNarrow(NameText(AsBlob(name), form));
}

TEST(NameText, ShowsEveryStringTypeAndQuotesWhatCouldMislead) {
  // Each value is a tag, a length and contents. In 0C06612C204F3D62 the tag 0C is UTF8String and
  // six bytes spell "a, O=b", which without quotes would read as CN=a and a separate O=b. D0AF is
  // valid UTF-8 and is read as such; E96C is not, and falls back to Latin-1.
  const std::pair<const char*, std::string> cases[] = {
      {"1E04042F0430", "Яа"},                  // BMPString
      {"1C080000042F0001F600", "Я😀"},          // UniversalString
      {"1402D0AF", "Я"},                       // TeletexString holding UTF-8
      {"1402E96C", "él"},                      // and holding Latin-1
      {"0C00", R"("")"},                       // empty
      {"13022061", R"(" a")"},                 // a leading blank
      {"0C06612C204F3D62", R"("a, O=b")"},     // poses as a second attribute
      {"0C03610062", std::string("a\0b", 3)},  // hides its ending
      {"020105", "#020105"},                   // no string
  };
  for (const auto& [value, text] : cases) {
    const Bytes name = Der::Sequence({Der::SetOf({Attribute(szOID_COMMON_NAME, Hex(value))})});
    EXPECT_EQ(TextOf(name), "CN=" + text) << value;
  }
}

TEST(NameText, JoinsAndOrdersRelativeNames) {
  const Bytes name = Der::Sequence({
      Der::SetOf({Attribute("1.2.3", Hex("130161"))}),
      Der::SetOf({Attribute("2.5.4.4", Hex("130162")), Attribute("2.5.4.42", Hex("130163"))}),
  });
  EXPECT_EQ(TextOf(name), "OID.1.2.3=a, SN=b + G=c");
  // Reversing swaps the relative names, but b and c keep their order within theirs.
  EXPECT_EQ(TextOf(name, CERT_X500_NAME_STR | CERT_NAME_STR_REVERSE_FLAG),
            "SN=b + G=c, OID.1.2.3=a");
  EXPECT_EQ(TextOf(name, CERT_SIMPLE_NAME_STR), "a, b + c");
  // A name cut short gives empty text, not a failure.
  EXPECT_EQ(TextOf(ByteView(name).first(name.size() - 1)), "");
}

TEST(DecodeObject, ClearsUnusedBits) {
  // The byte 06 says that six bits are unused, so of FF only the top two remain: C0.
  EXPECT_EQ(DecodeObject<CRYPT_BIT_BLOB>(X509_BITS, Hex("030206FF"))->pbData[0], 0xC0);
}

TEST(DecodeObject, RefusesMalformedValues) {
  // The bit strings lack the count of unused bits, count one where there are no bits, or count 8
  // where 7 is the limit. The constraints hold a path length of -1, then one of 2^32, which
  // overflows a DWORD. In the policies the inner sequence claims three bytes where its parent has
  // two left; the byte after the parent must not be borrowed.
  const struct {
    LPCSTR type;
    const char* encoded;
    HRESULT error;
  } cases[] = {
      {X509_BITS, "0300", CRYPT_E_ASN1_CORRUPT},
      {X509_BITS, "030101", CRYPT_E_ASN1_CORRUPT},
      {X509_BITS, "030208FF", CRYPT_E_ASN1_CORRUPT},
      {X509_BASIC_CONSTRAINTS2, "30060101FF0201FF", CRYPT_E_ASN1_CORRUPT},
      {X509_BASIC_CONSTRAINTS2, "300702050100000000", CRYPT_E_ASN1_LARGE},
      {X509_AUTHORITY_KEY_ID2, "3004A1020400", CRYPT_E_ASN1_BADTAG},
      {X509_CERT_POLICIES, "30043003060101", CRYPT_E_ASN1_EOD},
      {X509_UNICODE_ANY_STRING, "1E0141", CRYPT_E_ASN1_CORRUPT},
      {X509_UNICODE_ANY_STRING, "1C0400110000", CRYPT_E_ASN1_CORRUPT},
      {X509_OCTET_STRING, "", CRYPT_E_ASN1_EOD},
      {"1.2.3", "0500", HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.encoded);
    // The result is never read, so BYTE serves for every type in the table.
    EXPECT_EQ(Guard([&] { DecodeObject<BYTE>(test.type, Hex(test.encoded)); }), test.error);
  }
}

}  // namespace
}  // namespace Dedidav
