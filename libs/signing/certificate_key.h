// Signing and verifying a digest with the key of a certificate. Signatures are in the byte order
// that messages and certificates use.
#pragma once

#include <string>

#include "base/crypt_calls.h"
#include "base/trust.h"

namespace Dedidav::Signing {

struct PrivateKey {
  CCryptProv provider;
  DWORD keySpec = 0;
};

PrivateKey PrivateKeyOf(PCCERT_CONTEXT certificate);

// A key that is not the certificate's gives NTE_BAD_PUBLIC_KEY, not a signature that nobody could
// verify.
Bytes SignDigest(PCCERT_CONTEXT certificate, const PrivateKey& key, const std::string& digestOid,
                 ByteView digest);

// Throws NTE_BAD_SIGNATURE for a bad signature, NTE_BAD_ALGID for a kind of key that no provider
// has.
void VerifyDigest(PCCERT_CONTEXT certificate, const std::string& digestOid, ByteView digest,
                  ByteView signature);

// Throws CERT_E_WRONG_USAGE when the key usage extension forbids signing documents.
void RequireSigningUsage(PCCERT_CONTEXT certificate);

// The chain of a certificate that is trusted, valid, not revoked and meant for signing. Any other
// throws what is wrong with it.
ChainHandle RequireTrusted(PCCERT_CONTEXT certificate, const TrustQuery& query);

// The same verdict, reached once in a call for one certificate, query and evidence: the signers of
// a message that share a certificate share its judgement.
void RequireTrustedOncePerCall(PCCERT_CONTEXT certificate, const TrustQuery& query);

inline CertHandle CertificateFrom(ByteView encoded) {
  return CertHandle(
      Check(CertCreateCertificateContext(kAsnEncoding, encoded.data(), Size(encoded))));
}

inline ByteView EncodingOf(PCCERT_CONTEXT certificate) {
  return {certificate->pbCertEncoded, certificate->cbCertEncoded};
}

inline std::string KeyAlgorithmOf(PCCERT_CONTEXT certificate) {
  return certificate->pCertInfo->SubjectPublicKeyInfo.Algorithm.pszObjId;
}

constexpr char kRsaKeyOid[] = "1.2.840.113549.1.1.1";

}  // namespace Dedidav::Signing
