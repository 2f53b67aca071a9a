#pragma once

#include "provider/provider.h"
#include "provider/software/key_material.h"

namespace Dedidav::Platform {

// A GOST or RSA public key: one that was imported, or the public half of a pair.
class PublicKey : public Key {
 public:
  // Any other kind of key gives NTE_BAD_ALGID.
  PublicKey(Bytes publicKeyInfo, DWORD keySpec);

  const KeyAlgorithm& algorithm() const { return *algorithm_; }
  DWORD keySpec() const { return keySpec_; }

  // The key itself, without its parameters: an authority may write those in its own way.
  ByteView bits() const { return bits_; }

  // Throws NTE_BAD_PUBLIC_KEY for bits that are no key, such as a point off its curve.
  SharedKey Parse() const { return ParsePublicKey(publicKeyInfo_); }

  Bytes GetParam(DWORD parameter) override;
  Bytes PublicKeyInfo() override { return publicKeyInfo_; }
  Bytes Export(Key* wrappingKey, DWORD blobType) override;
  DWORD SignatureSize() override;
  void Verify(Hash& hash, ByteView signature) override;

 protected:
  // Throws NTE_BAD_ALGID for a hash that this kind of key does not sign.
  const DigestAlgorithm& SignedDigest(const Hash& hash) const;

  // `start` is EVP_PKEY_sign_init or EVP_PKEY_verify_init.
  static Ossl::KeyContext StartOperation(int (*start)(EVP_PKEY_CTX*), EVP_PKEY* key,
                                         const DigestAlgorithm& digest);

 private:
  DWORD Length();

  Bytes publicKeyInfo_;
  DWORD keySpec_;
  const KeyAlgorithm* algorithm_;
  Bytes bits_;
};

}  // namespace Dedidav::Platform
