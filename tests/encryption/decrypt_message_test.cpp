// CryptDecryptMessage, which decrypts a whole message into the caller's buffer as it reads it: a
// call that fails leaves none of the content there, however far it had come.
#include <gost_provider.h>

#include <algorithm>
#include <functional>

#include "base/crypt_calls.h"
#include "support/expect.h"
#include "support/self_signed.h"

namespace Dedidav {
namespace {

constexpr BYTE kUntouched = 0xAA;

// Larger than the pieces in which the message is read, so that some content has been handed out
// before the call finds its fault.
constexpr std::size_t kContentSize = 3 << 20;

// A key of the software provider, and its certificate in a store that decryption searches.
class Recipient {
 public:
  Recipient()
      : provider_(AcquireContext(kContainer, {}, PROV_GOST_2012_256, CRYPT_NEWKEYSET)),
        store_(Check(CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr))) {
    SetProvPin(provider_.get(), PP_KEYEXCHANGE_PIN, "");
    Check(CryptGenKey(provider_.get(), AT_KEYEXCHANGE, 0, CCryptKey().put()));
    const Bytes encoded = SelfSigned(provider_, AT_KEYEXCHANGE);
    const CertHandle certificate(
        Check(CertCreateCertificateContext(kAsnEncoding, encoded.data(), Size(encoded))));
    WString container(kContainer);
    CRYPT_KEY_PROV_INFO link{container.data(), nullptr,       PROV_GOST_2012_256, 0, 0,
                             nullptr,          AT_KEYEXCHANGE};
    Check(
        CertSetCertificateContextProperty(certificate.get(), CERT_KEY_PROV_INFO_PROP_ID, 0, &link));
    Check(CertAddCertificateContextToStore(store_.get(), certificate.get(), CERT_STORE_ADD_NEW,
                                           certificate_.put()));
  }

  Bytes Encrypt(const char* cipher, const Bytes& content) const {
    CRYPT_ENCRYPT_MESSAGE_PARA parameters{};
    parameters.cbSize = sizeof parameters;
    parameters.dwMsgEncodingType = kAsnEncoding;
    parameters.ContentEncryptionAlgorithm.pszObjId = const_cast<char*>(cipher);
    PCCERT_CONTEXT recipients[] = {certificate_.get()};
    return Query([&](BYTE* message, DWORD* size) {
      return CryptEncryptMessage(&parameters, 1, recipients, content.data(), Size(content), message,
                                 size);
    });
  }

  // Decrypts into `content`, whose size is the capacity that the call is given.
  BOOL Decrypt(const Bytes& message, Bytes& content) const {
    HCERTSTORE searched = store_.get();
    CRYPT_DECRYPT_MESSAGE_PARA parameters{sizeof parameters, kAsnEncoding, 1, &searched};
    DWORD size = Size(content);
    const BOOL decrypted = CryptDecryptMessage(&parameters, message.data(), Size(message),
                                               content.data(), &size, nullptr);
    if (decrypted) content.resize(size);
    return decrypted;
  }

 private:
  static constexpr WCHAR kContainer[] = u"recipient";

  CCryptProv provider_;
  StoreHandle store_;
  CertHandle certificate_;
};

// No byte of the content is 0 or kUntouched, so each one that the caller's buffer shows came from
// the content.
Bytes Content() {
  Bytes content(kContentSize);
  for (std::size_t at = 0; at < content.size(); ++at) content[at] = BYTE(1 + at % (kUntouched - 1));
  return content;
}

struct Fault {
  const char* name;
  std::function<void(Bytes& message, std::size_t& capacity)> make;
  HRESULT error;
};

TEST(OneCallDecryption, LeavesNoContentInTheBufferWhenItFails) {
  const Fault faults[] = {
      // The message ends with its unprotected attributes, the MAC last.
      {"MAC", [](Bytes& message, std::size_t&) { message.back() ^= 1; }, NTE_BAD_DATA},
      {"ciphertext", [](Bytes& message, std::size_t&) { message[message.size() / 2] ^= 1; },
       NTE_BAD_DATA},
      {"cut short", [](Bytes& message, std::size_t&) { message.pop_back(); },
       CRYPT_E_STREAM_INSUFFICIENT_DATA},
      {"followed", [](Bytes& message, std::size_t&) { message.push_back(0); }, CRYPT_E_MSG_ERROR},
      {"short buffer", [](Bytes&, std::size_t& capacity) { --capacity; },
       HRESULT_FROM_WIN32(ERROR_MORE_DATA)},
  };
  const Recipient recipient;
  const Bytes content = Content();
  for (const char* cipher :
       {szOID_GOST_2015_128_CTR_ACPKM_OMAC, szOID_GOST_2015_64_CTR_ACPKM_OMAC}) {
    SCOPED_TRACE(cipher);
    const Bytes message = recipient.Encrypt(cipher, content);
    Bytes decrypted(content.size());
    ASSERT_TRUE(recipient.Decrypt(message, decrypted)) << std::hex << GetLastError();
    EXPECT_TRUE(decrypted == content);

    for (const Fault& fault : faults) {
      SCOPED_TRACE(fault.name);
      Bytes damaged = message;
      std::size_t capacity = content.size();
      fault.make(damaged, capacity);
      Bytes buffer(capacity, kUntouched);
      SetLastError(ERROR_SUCCESS);
      EXPECT_FALSE(recipient.Decrypt(damaged, buffer));
      EXPECT_TRUE(LastErrorIs(fault.error)) << std::hex << GetLastError();
      EXPECT_EQ(std::count_if(buffer.begin(), buffer.end(),
                              [](BYTE shown) { return shown != 0 && shown != kUntouched; }),
                0);
    }
  }
}

}  // namespace
}  // namespace Dedidav
