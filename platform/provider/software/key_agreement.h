// Keys that GOST key pairs agree on, and what is done with them: key wrapping for transport and
// the diversification of a secret key. RFC 4357 serves GOST R 34.10-2001 keys, RFC 7836 those of
// GOST R 34.10-2012.
#pragma once

#include "provider/software/key_material.h"
#include "provider/software/public_key.h"
#include "provider/software/symmetric_key.h"

namespace Dedidav::Platform {

// The blobs of CryptExportKey: a PUBLICKEYSTRUC and then what follows it here.
//   PUBLICKEYBLOB, PUBLICKEYBLOBEX  the DER of the SubjectPublicKeyInfo
//   SIMPLEBLOB                      the wrapping algorithm (4 bytes), then what it made
//   GOST_DIVERSIFICATION_BLOB       the diversification algorithm, "DIV1", the length of the
//                                   data (4 bytes each), the data, 8 zero bytes
constexpr BYTE kBlobVersion = 0x20;

Bytes PublicKeyBlob(BYTE type, ALG_ID algorithm, ByteView publicKeyInfo);

// A key pair that lives as long as its handle. With CRYPT_PREGEN it is made when KP_X is set, so
// that KP_CURVE can choose its curve first.
class EphemeralKey : public Key {
 public:
  EphemeralKey(ALG_ID algorithm, DWORD flags);

  static bool IsEphemeral(ALG_ID algorithm);

  // NTE_BAD_KEY_STATE before the key has been made.
  const SharedKey& key() const;

  Bytes GetParam(DWORD parameter) override;
  void SetParam(DWORD parameter, const BYTE* value) override;
  Bytes PublicKeyInfo() override;
  Bytes Export(Key* wrappingKey, DWORD blobType) override;

 private:
  void Make();

  ALG_ID id_;
  const KeyAlgorithm* algorithm_;
  std::string curve_;
  SharedKey key_;
};

// What a private key and another party's public key agree on. It wraps and unwraps secret keys,
// with a fresh UKM for each.
class AgreedKey : public Key {
 public:
  // NTE_BAD_PUBLIC_KEY when the two keys are not on one curve.
  AgreedKey(SharedKey own, SharedKey peer);

  Bytes GetParam(DWORD parameter) override;
  void SetParam(DWORD parameter, const BYTE* value) override;

  // A SIMPLEBLOB after its BLOBHEADER: the wrapping algorithm, the UKM, the encrypted key and its
  // MAC.
  Bytes Wrap(const SymmetricKey& key);

  // A key of another UKM, algorithm or agreement fails its MAC: NTE_BAD_DATA.
  std::unique_ptr<SymmetricKey> Unwrap(ByteView blob, DWORD flags);

 private:
  SecretBytes KeyEncryptionKey(ByteView ukm) const;

  SharedKey own_;
  SharedKey peer_;
  ALG_ID wrapping_ = CALG_GOST_WRAP_RFC4357;
};

// The private key of a key pair in a container or of an ephemeral one, for agreement.
SharedKey AgreementKeyOf(Key& key);

// CryptImportKey of a GOST_DIVERSIFICATION_BLOB.
std::unique_ptr<SymmetricKey> DiversifyKey(const SymmetricKey& base, ByteView blob);

// The building blocks, for their vectors.
SecretBytes Vko(const SharedKey& own, const SharedKey& peer, ByteView ukm);
SecretBytes KdfGostR3411_2012_256(ByteView key, ByteView label, ByteView seed);
SecretBytes DiversifyRfc4357(ByteView key, ByteView ukm);
Bytes Gost28147Mac(ByteView key, ByteView iv, ByteView data);

}  // namespace Dedidav::Platform
