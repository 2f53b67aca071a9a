// What the module never asks of the XML library, and what it answers for documents that hold no
// signature that could be examined.

#include "base/bytes.h"
#include "nvxml/nvxml.h"
#include "support/expect.h"

namespace Dedidav {
namespace {

constexpr char kEmptySignature[] =
    "<a><ds:Signature xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\"/></a>";

// The call answers FALSE or a count of 0 or less, and leaves `code` as the last error.
template <class Call>
void ExpectFailure(HRESULT code, Call&& call) {
  SetLastError(ERROR_SUCCESS);
  EXPECT_LE(int(call()), 0);
  EXPECT_TRUE(LastErrorIs(code)) << std::hex << GetLastError();
}

TEST(XmlLibrary, RefusesWhatItDoesNotKnow) {
  const ByteView document = AsBytes(std::string_view("<a/>"));
  CRYPT_DATA_BLOB* out = nullptr;
  XadesSignExtraParams extra{sizeof extra, 0x4};
  XadesSignParams sign{};
  sign.size = sizeof sign;
  sign.extra = &extra;
  XadesSignMessageParams message{sizeof message, &sign};
  const auto signs = [&](BOOL detached = FALSE, CRYPT_DATA_BLOB** result = nullptr) {
    return XadesSign(&message, nullptr, detached, document.data(), Size(document),
                     result == nullptr ? &out : result);
  };
  ExpectFailure(E_INVALIDARG, [&] { return signs(); });  // the flag 0x4
  extra.flags = kXadesCheckCertificate | kXadesCompatibility;
  ExpectFailure(E_INVALIDARG, [&] { return signs(); });  // no certificate
  ExpectFailure(E_INVALIDARG, [&] { return signs(TRUE); });
  message.size = 4;
  ExpectFailure(E_INVALIDARG, [&] { return signs(); });
  EXPECT_EQ(out, nullptr);

  XadesVerificationParams verification{};
  verification.size = sizeof verification;
  verification.flags = 0x4;
  XadesVerifyMessageParams verify{sizeof verify, &verification};
  XadesVerificationInfoArray* info = nullptr;
  ExpectFailure(E_INVALIDARG, [&] {
    return XadesVerify(&verify, nullptr, document.data(), Size(document), &info);
  });
  verification.flags = 0;
  verify.size = 4;
  ExpectFailure(E_INVALIDARG, [&] {
    return XadesVerify(&verify, nullptr, document.data(), Size(document), &info);
  });
  EXPECT_EQ(info, nullptr);
  EXPECT_TRUE(XadesFreeBlob(nullptr) && XadesFreeVerificationInfoArray(nullptr));
}

TEST(XmlLibrary, CountsAndVerifiesWhatTheXPathSelects) {
  const auto counts = [](const char* text, const char* xpath = nullptr) {
    const ByteView document = AsBytes(std::string_view(text));
    return XadesGetSignerCount(xpath, document.data(), Size(document));
  };
  EXPECT_EQ(counts(kEmptySignature), 1);
  EXPECT_EQ(counts(kEmptySignature, ""), 1);
  ExpectFailure(TRUST_E_NOSIGNATURE, [&] { return counts(kEmptySignature, "/a"); });
  ExpectFailure(TRUST_E_NOSIGNATURE, [&] { return counts("<a/>"); });
  ExpectFailure(NTE_BAD_DATA, [&] { return counts("<a>"); });
  ExpectFailure(E_INVALIDARG, [&] { return counts(kEmptySignature, "//*["); });
  EXPECT_EQ(counts("<a>"), -1);

  // A signature that cannot be examined is listed with its status, and without a certificate.
  XadesVerificationParams verification{};
  verification.size = sizeof verification;
  verification.flags = kXadesCompatibility;
  const XadesVerifyMessageParams verify{sizeof verify, &verification};
  const ByteView document = AsBytes(std::string_view(kEmptySignature));
  XadesVerificationInfoHolder info;
  ExpectFailure(NTE_BAD_DATA, [&] {
    return XadesVerify(&verify, nullptr, document.data(), Size(document), info.put());
  });
  ASSERT_TRUE(info);
  ASSERT_EQ(info->count, 1u);
  EXPECT_EQ(HRESULT(info->entries[0].status), NTE_BAD_DATA);
  EXPECT_EQ(info->entries[0].signerCertificate, nullptr);
}

}  // namespace
}  // namespace Dedidav
