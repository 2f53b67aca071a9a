#include "signing/certificate_key.h"

#include <gost_provider.h>

#include "base/der.h"
#include "signing/digest.h"

namespace Dedidav::Signing {
namespace {

constexpr char kKeyUsageOid[] = "2.5.29.15";
constexpr BYTE kDigitalSignature = 0x80;
constexpr BYTE kNonRepudiation = 0x40;

DWORD ProviderTypeFor(std::string_view keyOid) {
  if (keyOid == szOID_GOST_KEY_2001) return PROV_GOST_2001;
  if (keyOid == szOID_GOST_KEY_2012_256) return PROV_GOST_2012_256;
  if (keyOid == szOID_GOST_KEY_2012_512) return PROV_GOST_2012_512;
  Require(keyOid == kRsaKeyOid, NTE_BAD_ALGID);
  return PROV_RSA_AES;
}

CCryptHash HashWithValue(HCRYPTPROV provider, const std::string& digestOid, ByteView digest) {
  CCryptHash hash = NewHash(provider, DigestAlgId(digestOid));
  WriteHashValue(hash.get(), digest);
  return hash;
}

ByteView BitsOf(const CERT_PUBLIC_KEY_INFO& key) {
  return {key.PublicKey.pbData, key.PublicKey.cbData};
}

}  // namespace

PrivateKey PrivateKeyOf(PCCERT_CONTEXT certificate) {
  PrivateKey key;
  key.provider = AcquireCertificatePrivateKey(certificate, 0, &key.keySpec);
  return key;
}

Bytes SignDigest(PCCERT_CONTEXT certificate, const PrivateKey& key, const std::string& digestOid,
                 ByteView digest) {
  Require(Equal(BitsOf(*ExportPublicKeyInfo(key.provider.get(), key.keySpec)),
                BitsOf(certificate->pCertInfo->SubjectPublicKeyInfo)),
          NTE_BAD_PUBLIC_KEY);
  const CCryptProv provider =
      ProviderForHash(ShareContext(key.provider.get()), DigestAlgId(digestOid));
  const CCryptHash hash = HashWithValue(provider.get(), digestOid, digest);
  return Reversed(SignHashToBlob(hash.get(), key.keySpec));
}

void VerifyDigest(PCCERT_CONTEXT certificate, const std::string& digestOid, ByteView digest,
                  ByteView signature) {
  const CCryptProv provider = AcquireVerifyContext(ProviderTypeFor(KeyAlgorithmOf(certificate)));
  const CCryptKey key =
      ImportPublicKey(provider.get(), certificate->pCertInfo->SubjectPublicKeyInfo);
  const CCryptHash hash = HashWithValue(provider.get(), digestOid, digest);
  VerifyHashSignature(hash.get(), Reversed(signature), key.get());
}

// KeyUsage ::= BIT STRING { digitalSignature (0), nonRepudiation (1), ... }
void RequireSigningUsage(PCCERT_CONTEXT certificate) {
  const CERT_INFO& info = *certificate->pCertInfo;
  const CERT_EXTENSION* const usage =
      CertFindExtension(kKeyUsageOid, info.cExtension, info.rgExtension);
  if (usage == nullptr) return;
  // The first content octet of a BIT STRING counts the unused bits of its last octet.
  const ByteView bits = Der::Reader(AsBytes(usage->Value)).Read(Der::kBitString).content;
  Require(bits.size() > 1 && (bits[1] & (kDigitalSignature | kNonRepudiation)) != 0,
          CERT_E_WRONG_USAGE);
}

ChainHandle RequireTrusted(PCCERT_CONTEXT certificate, const TrustQuery& query) {
  ChainHandle chain = BuildCheckedChain(certificate, query);
  CheckHr(ChainVerdict(chain.get()));
  RequireSigningUsage(certificate);
  return chain;
}

}  // namespace Dedidav::Signing
