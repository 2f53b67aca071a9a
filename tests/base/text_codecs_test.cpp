/*
 * Writes 17 bytes in each layout of a table, compares the text exactly and reads it back twice: by
 * the form that wrote it, and by a form that must find out the layout. Looser Base64 is read next,
 * such as text without padding or an armour amid notes. The last test lists texts that do not fit
 * their form, and forms that cannot be used at all.
 */
#include "support/encoding.h"
#include "support/expect.h"

namespace Dedidav {
namespace {

// Sixteen bytes fill one row of a hex dump; the 17th starts another and is neither printable nor
// valid UTF-8.
constexpr std::string_view kData = "0123456789abcdef\xFF";

TEST(TextCodecs, WriteAndReadEveryLayout) {
  const std::string base64 = "MDEyMzQ1Njc4OWFiY2RlZv8=";
  const std::string digits = "30 31 32 33 34 35 36 37  38 39 61 62 63 64 65 66";
  // A full row has 48 columns of digits and 3 blanks before its characters, so 51 - 2 = 49 blanks
  // follow ff. The byte FF shows as a dot.
  const std::string lastWithCharacters = "ff" + std::string(49, ' ') + ".\r\n";
  const auto armoured = [&](const std::string& label) {
    return "-----BEGIN " + label + "-----\r\n" + base64 + "\r\n-----END " + label + "-----\r\n";
  };
  const struct {
    DWORD form;
    DWORD guessedBy;
    std::string text;
  } layouts[] = {
      {CRYPT_STRING_BASE64, CRYPT_STRING_BASE64_ANY, base64 + "\r\n"},
      {CRYPT_STRING_BASE64 | CRYPT_STRING_NOCR, CRYPT_STRING_ANY, base64 + "\n"},
      {CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF, CRYPT_STRING_ANY, base64},
      {CRYPT_STRING_BASE64HEADER, CRYPT_STRING_ANY, armoured("CERTIFICATE")},
      {CRYPT_STRING_BASE64REQUESTHEADER, CRYPT_STRING_ANY, armoured("NEW CERTIFICATE REQUEST")},
      {CRYPT_STRING_BASE64X509CRLHEADER, CRYPT_STRING_BASE64_ANY, armoured("X509 CRL")},
      {CRYPT_STRING_BINARY, CRYPT_STRING_ANY, std::string(kData)},
      {CRYPT_STRING_HEXRAW, CRYPT_STRING_HEX_ANY, "30313233343536373839616263646566ff\r\n"},
      {CRYPT_STRING_HEX, CRYPT_STRING_HEX_ANY, digits + "\r\nff\r\n"},
      {CRYPT_STRING_HEXADDR, CRYPT_STRING_HEX_ANY, "0000\t" + digits + "\r\n0010\tff\r\n"},
      {CRYPT_STRING_HEXASCII, CRYPT_STRING_HEX_ANY,
       digits + "   0123456789abcdef\r\n" + lastWithCharacters},
      {CRYPT_STRING_HEXASCIIADDR, CRYPT_STRING_HEX_ANY,
       "0000\t" + digits + "   0123456789abcdef\r\n0010\t" + lastWithCharacters},
  };
  for (const auto& [form, guessedBy, text] : layouts) {
    SCOPED_TRACE(form);
    EXPECT_EQ(BlobToStringA(AsBytes(kData), form), text);
    EXPECT_EQ(AsText(StringToBlobA(text, form)), kData);
    EXPECT_EQ(AsText(StringToBlobA(text, guessedBy)), kData);
  }
  // 48 bytes fill a line of 64 digits in this form, and the last line ends with a break too.
  EXPECT_EQ(BlobToStringW(Bytes(49), CRYPT_STRING_BASE64), WString(64, 'A') + u"\r\nAA==\r\n");
}

TEST(TextCodecs, ReadLooseBase64) {
  // The third text is three padded runs, QQ==, QkM= and RA==, which give A, BC and D.
  for (const char* text : {"QUJDRA", " QU\tJD\r\nR A==\n",
                           "QQ==QkM=RA==", "note\n-----BEGIN X-----QUJDRA==-----END X-----note"}) {
    EXPECT_EQ(AsText(StringToBlobW(ToWide(text), CRYPT_STRING_BASE64_ANY)), "ABCD") << text;
  }
}

TEST(TextCodecs, RefuseWhatIsNotOfTheForm) {
  // QUJDR leaves one digit over, whose 6 bits make no byte, and abc ends in half a byte.
  const struct {
    DWORD form;
    const char* text;
  } cases[] = {
      {CRYPT_STRING_BASE64, "QUJ*"},       {CRYPT_STRING_BASE64, "QUJDR"},
      {CRYPT_STRING_BASE64, "QUJ\u0441"},  // its low byte is a digit
      {CRYPT_STRING_BASE64HEADER, "QUJD"}, {CRYPT_STRING_BASE64_ANY, "-----BEGIN X-----\nQUJD\n"},
      {CRYPT_STRING_HEX, "abc"},           {CRYPT_STRING_HEX, "0g"},
  };
  for (const auto& test : cases) {
    EXPECT_FAILS(HRESULT_FROM_WIN32(ERROR_INVALID_DATA),
                 StringToBlobW(ToWide(test.text), test.form))
        << test.text;
  }
  EXPECT_FAILS(E_INVALIDARG, StringToBlobA("00", 99));
  // CRYPT_STRING_ANY lets a reader guess, but names no single layout to write.
  EXPECT_FAILS(E_INVALIDARG, BlobToStringA(AsBytes(kData), CRYPT_STRING_ANY));
}

}  // namespace
}  // namespace Dedidav
