#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/crypt_handles.h"
#include "certificates/certificate.h"
#include "encryption/algorithm.h"
#include "encryption/recipients.h"
#include "support/cert_store.h"
#include "support/collection.h"
#include "support/encoding.h"

namespace Dedidav::PKI::CAdES {

// A CMS enveloped message for a list of recipient certificates, made or opened in one call or in
// pieces. A message opens with the key of a certificate in the user's or the machine's "My" store.
class CPPCadesNVEnvelopedDataObject {
 public:
  using Recipients = CAdES::Recipients;

  HRESULT get_Recipients(std::shared_ptr<Recipients>* recipients) const;
  HRESULT get_Algorithm(std::shared_ptr<CPPCadesNVAlgorithmObject>* algorithm) const;

  // Setting the content forgets the recipients.
  HRESULT get_Content(std::string* text) const;
  HRESULT put_Content(std::string_view text);
  HRESULT get_ContentEncoding(ContentEncoding* encoding) const;
  HRESULT put_ContentEncoding(ContentEncoding encoding);

  HRESULT Encrypt(EncodingType encoding, std::string* message);
  HRESULT Decrypt(ByteView text);

  // Pieces of Base64 text in, pieces of Base64 text out. One stream at a time, either way; the call
  // with `final` ends it, and so does a failure, which discards what the stream had not given out.
  HRESULT StreamEncrypt(std::string_view piece, bool final, std::string* out);
  HRESULT StreamDecrypt(std::string_view piece, bool final, std::string* out);

 private:
  enum class Streaming { kNone, kEncrypting, kDecrypting };

  // The CryptMsgControl that decrypts a stream with the key of one recipient.
  struct DecryptControl {
    DWORD type = 0;
    CMSG_CTRL_KEY_TRANS_DECRYPT_PARA transport{};
    CMSG_CTRL_KEY_AGREE_DECRYPT_PARA agreement{};

    const void* parameters() const {
      return type == CMSG_CTRL_KEY_TRANS_DECRYPT ? static_cast<const void*>(&transport)
                                                 : &agreement;
    }
  };

  void StartEncryption();
  void DecryptPending(bool final, std::string* out);
  std::optional<DecryptControl> FindDecryptControl(Bytes& record);
  bool TakeRecipientKey(const CERT_ID& id);
  void StreamReset();

  std::shared_ptr<Recipients> recipients_ = std::make_shared<Recipients>();
  std::shared_ptr<CPPCadesNVAlgorithmObject> algorithm_ =
      std::make_shared<CPPCadesNVAlgorithmObject>();
  EncodedContent content_;

  CCryptProv encryptProvider_;  // of the last Encrypt

  // The stream
  Streaming streaming_ = Streaming::kNone;
  Bytes streamOutput_;
  std::string pendingText_;  // Base64 of a decryption that waits for more
  bool keyFound_ = false;
  ATL2::CCertStore personalStore_;
  CertHandle recipientCertificate_;
  CCryptProv decryptProvider_;
  DWORD decryptKeySpec_ = 0;
  CryptMsgHandle streamMessage_;  // closed before the provider that decrypts it
};

}  // namespace Dedidav::PKI::CAdES
