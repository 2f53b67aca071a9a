// What the module never asks of the XML library's encryption, and what it answers for documents
// that hold nothing to decrypt.

#include <gost_provider.h>

#include "base/bytes.h"
#include "base/crypt_handles.h"
#include "nvxml/nvxml.h"
#include "support/expect.h"

namespace Dedidav {
namespace {

// The empty KeyInfo names nobody who could decrypt, while the algorithm and the cipher value are
// in place.
constexpr char kNoRecipient[] =
    "<EncryptedData xmlns=\"http://www.w3.org/2001/04/xmlenc#\">"
    "<EncryptionMethod Algorithm=\"urn:ietf:params:xml:ns:cpxmlsec:algorithms:gost28147\"/>"
    "<KeyInfo xmlns=\"http://www.w3.org/2000/09/xmldsig#\"/>"
    "<CipherData><CipherValue>AAAAAAAAAAAA</CipherValue></CipherData></EncryptedData>";

// Clears the last error first, so that a code left by an earlier call cannot pass for this one's.
template <class Call>
void ExpectFailure(HRESULT code, Call&& call) {
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(call());
  EXPECT_TRUE(LastErrorIs(code)) << std::hex << GetLastError();
}

TEST(XmlEncryption, RefusesWhatItDoesNotKnow) {
  const ByteView document = AsBytes(std::string_view("<a/>"));
  CRYPT_DATA_BLOB* out = nullptr;
  CERT_CONTEXT nobody{};  // never read: each call fails before it looks at a recipient
  PCCERT_CONTEXT recipients[] = {&nobody};
  CRYPT_ENCRYPT_MESSAGE_PARA parameters{};
  parameters.cbSize = sizeof parameters;
  char cipher[] = "1.2.840.113549.3.7";  // DES-EDE3-CBC
  parameters.ContentEncryptionAlgorithm.pszObjId = cipher;
  // Captures by reference, so each call sees the parameters as they stand at that moment. A null
  // `list` stands for the usual recipient, which is why a null entry needs the array `none` below.
  const auto encrypts = [&](DWORD count = 1, const PCCERT_CONTEXT* list = nullptr) {
    if (list == nullptr) list = recipients;
    return CryptEncryptXml(&parameters, count, list, document.data(), Size(document), &out);
  };
  ExpectFailure(NTE_BAD_ALGID, [&] { return encrypts(); });
  // With a cipher that the library knows, the failures that follow must come from the other
  // arguments. Each case puts back the field that it spoiled, so that only one thing is wrong at a
  // time.
  parameters.ContentEncryptionAlgorithm.pszObjId = const_cast<char*>(szOID_GOST_28147);
  ExpectFailure(E_INVALIDARG, [&] { return encrypts(0); });
  PCCERT_CONTEXT none[] = {nullptr};
  ExpectFailure(E_INVALIDARG, [&] { return encrypts(1, none); });
  parameters.dwFlags = 1;
  ExpectFailure(E_INVALIDARG, [&] { return encrypts(); });
  parameters.dwFlags = 0;
  parameters.hCryptProv = 1;  // the library chooses its own
  ExpectFailure(E_INVALIDARG, [&] { return encrypts(); });
  parameters.hCryptProv = 0;
  parameters.cbSize = 4;
  ExpectFailure(E_INVALIDARG, [&] { return encrypts(); });
  parameters.cbSize = sizeof parameters;
  parameters.ContentEncryptionAlgorithm.pszObjId = nullptr;
  ExpectFailure(E_INVALIDARG, [&] { return encrypts(); });
  // None of the failed calls may have set the output.
  EXPECT_EQ(out, nullptr);

  // Counts one store but gives no array of them.
  CRYPT_DECRYPT_MESSAGE_PARA decryption{sizeof decryption, kAsnEncoding, 1, nullptr};
  ExpectFailure(E_INVALIDARG, [&] {
    return CryptDecryptXml(&decryption, document.data(), Size(document), &out);
  });
  decryption.cbSize = 4;
  // With no stores counted, the null array is no longer at fault, and the size alone must cause
  // the failure.
  decryption.cCertStore = 0;
  ExpectFailure(E_INVALIDARG, [&] {
    return CryptDecryptXml(&decryption, document.data(), Size(document), &out);
  });
  EXPECT_EQ(out, nullptr);
}

TEST(XmlEncryption, FindsNothingToDecryptInDocumentsWithoutItsParts) {
  const auto decrypts = [](std::string_view text) {
    // No stores at all is a valid request here, so the errors below come from the document.
    const CRYPT_DECRYPT_MESSAGE_PARA parameters{sizeof parameters, kAsnEncoding, 0, nullptr};
    XadesBlobHolder out;
    return CryptDecryptXml(&parameters, AsBytes(text).data(), Size(text), out.put());
  };
  // The document is read as far as its recipients, of which there are none.
  ExpectFailure(CRYPT_E_NO_DECRYPT_CERT, [&] { return decrypts(kNoRecipient); });
  ExpectFailure(NTE_BAD_DATA, [&] { return decrypts("<a/>"); });
  ExpectFailure(NTE_BAD_DATA, [&] { return decrypts("<EncryptedData/>"); });
  ExpectFailure(NTE_BAD_ALGID, [&] {
    std::string other(kNoRecipient);
    // Only the nine characters of the algorithm's name change. The document still has no
    // recipient, so NTE_BAD_ALGID shows that the algorithm is checked before the recipients.
    other.replace(other.find("gost28147"), 9, "aes256-cbc");
    return decrypts(other);
  });
}

}  // namespace
}  // namespace Dedidav
