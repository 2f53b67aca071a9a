/*
 * Pins down how bytes become Base64 or UTF-16 content and how text turns back into bytes. The
 * first test runs the encoder and decoder against each other; the next two treat content held
 * under a declared encoding, where malformed input fails instead of being repaired. The last two
 * give whole files to DecodeBase64Text, which works out the form by itself.
 */
#include "support/encoding.h"

#include "support/expect.h"

namespace Dedidav {
namespace {

using namespace std::literals;

TEST(Encoding, Base64MatchesRfc4648) {
  for (const auto& [plain, text] :
       {std::pair{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foobar", "Zm9vYmFy"}}) {
    EXPECT_EQ(EncodeBase64(AsBytes(plain)), text);
    EXPECT_EQ(AsText(FromBase64(text)), plain);
  }
  // 57 bytes make 19 groups of four digits, which fill a line of 76 with no break after it; the
  // 58th byte starts a second line.
  EXPECT_EQ(EncodeBase64(Bytes(57)), std::string(76, 'A'));
  EXPECT_EQ(EncodeBase64(Bytes(58)), std::string(76, 'A') + "\r\nAA==");
}

TEST(Encoding, ContentInBase64IsCheckedStrictly) {
  for (const char* text : {"QQ==", "Q Q\r\n==\r\n"}) {
    EXPECT_EQ(AsText(DecodeContent(text, ContentEncoding::kBase64)), "A") << text;
  }
  // White space may come before the padding but not inside it, so the fifth text fails.
  for (const char* text : {"QQ=", "QQ=A", "Q=Q=", "Q===", "QQ=\n=", "QQ==QQ=="}) {
    EXPECT_FAILS(E_INVALIDARG, DecodeContent(text, ContentEncoding::kBase64)) << text;
  }
}

TEST(Encoding, ContentAsTextIsUtf16AndMustBeValid) {
  EncodedContent content;
  SetContentWithEncoding(content, "AЯ😀");
  EXPECT_EQ(ToHex(content.bytes), "41002F043DD800DE");
  EXPECT_EQ(GetContentWithEncoding(content), "AЯ😀");
  // An overlong zero, a surrogate, a value past U+10FFFF and a sequence cut short.
  for (const char* invalid : {"\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82"}) {
    EXPECT_FAILS(HRESULT_FROM_WIN32(ERROR_NO_UNICODE_TRANSLATION),
                 SetContentWithEncoding(content, invalid));
    // The first failure finds the eight bytes of the good text still there and must clear them.
    EXPECT_TRUE(content.bytes.empty());
  }
  EXPECT_EQ(ToWide("a\xE2\x82z"), WIDE("a\uFFFDz"));
}

TEST(Encoding, FilesAreTakenInAnyTextFormOrAsBinary) {
  const std::string der = "\x30\x03\x02\x01\x05";
  const std::string pem =
      "\r\n-----BEGIN X509 CRL-----\r\nMAMC\r\nAQU=\r\n-----END X509 CRL-----\r\n";
  const std::string little(AsText(Utf8ToWide(pem)));
  // The text is ASCII, so moving the final zero byte to the front turns little-endian units into
  // big-endian ones.
  const std::string big = '\0' + little.substr(0, little.size() - 1);
  // A zero byte ends the text, and padding may come in the middle: MAM= gives 30 03 and AgEF gives
  // 02 01 05.
  for (const std::string& file :
       {der, " MAMCAQU"s, "MAMCAQU=\0QQ=="s, "MA\vMC\fAQU="s, "MAM=AgEF"s, pem,
        "\xEF\xBB\xBF" + pem, little, "\xFF\xFE" + little, big, "\xFE\xFF" + big}) {
    EXPECT_EQ(AsText(DecodeBase64Text(AsBytes(file))), der) << ToHex(AsBytes(file));
  }
  EXPECT_EQ(AsText(DecodeBase64Text(AsBytes("   "))), "   ");
  EXPECT_FAILS(E_FAIL, DecodeBase64Text(AsBytes("-----BEGIN X-----\nMAMCAQU=")));
  // The three bytes after the byte order mark cannot be whole UTF-16 units.
  EXPECT_FAILS(E_INVALIDARG, DecodeBase64Text(AsBytes("\xFE\xFF\0M\0"sv)));
}

// What is neither a digit, padding nor white space would be passed over, and so would a lone last
// digit and a second armour.
TEST(Encoding, FilesInBase64HoldNothingElse) {
  const std::string pem = "-----BEGIN X509 CRL-----\nMAMCAQU=\n-----END X509 CRL-----\n";
  for (const std::string& file :
       {"MAMC*AQU="s, "MAMCAQU=Q"s, "MAMCAQU\xD0\x90"s, pem + pem, pem + "issuer: root",
        std::string(AsText(Utf8ToWide(pem + "words")))}) {
    EXPECT_FAILS(HRESULT_FROM_WIN32(ERROR_INVALID_DATA), DecodeBase64Text(AsBytes(file)))
        << ToHex(AsBytes(file));
  }
}

}  // namespace
}  // namespace Dedidav
