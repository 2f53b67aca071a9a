// The content of an enveloped message, decrypted by OpenSSL as its pieces come.
#pragma once

#include "ossl/ossl.h"

#include <openssl/cms.h>

#include <memory>

#include "base/der.h"

namespace Dedidav::Platform {

constexpr Der::Tag kUnprotectedAttributes = Der::Context(1);

// Decrypts the content with the key of one recipient.
class ContentDecryptor {
 public:
  ContentDecryptor(ByteView envelope, std::size_t recipient, const std::shared_ptr<EVP_PKEY>& key);

  // With the content key itself, of an EncryptedData ContentInfo.
  ContentDecryptor(ByteView encryptedData, ByteView key);

  Bytes Update(ByteView ciphertext);

  // Throws NTE_BAD_DATA for a wrong padding or MAC. `unprotected` is the encoded [1] element of
  // the message, or empty.
  Bytes Finish(ByteView unprotected);

 private:
  void Start();
  Bytes Drain();

  Ossl::Owned<CMS_ContentInfo, CMS_ContentInfo_free> cms_;
  Ossl::Bio chain_;
  BIO* source_ = nullptr;  // the end of chain_, where the ciphertext goes in
  BIO* cipherBio_ = nullptr;
  EVP_CIPHER_CTX* cipher_ = nullptr;
};

}  // namespace Dedidav::Platform
