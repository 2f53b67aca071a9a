#include "signing/certificate_key.h"

#include <gost_provider.h>

#include "base/call_budget.h"
#include "base/der.h"
#include "cms/certificate_id.h"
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

// Each item goes in with its size, so that no two lists of items give one text.
void AppendItem(Bytes& text, ByteView item) {
  const std::uint64_t size = item.size();
  Append(text, {reinterpret_cast<const BYTE*>(&size), sizeof size});
  Append(text, item);
}

// Every certificate and CRL of the store, in the order in which a chain meets them; a wrapped OCSP
// response is a CRL there. A count closes each list.
void AppendContents(Bytes& text, HCERTSTORE store) {
  std::uint64_t count = 0;
  for (CertHandle next; next.reset(CertEnumCertificatesInStore(store, next.release())), next;) {
    AppendItem(text, EncodingOf(next.get()));
    ++count;
  }
  AppendItem(text, {reinterpret_cast<const BYTE*>(&count), sizeof count});
  count = 0;
  for (CrlHandle next; next.reset(CertEnumCRLsInStore(store, next.release())), next;) {
    AppendItem(text, {next->pbCrlEncoded, next->cbCrlEncoded});
    ++count;
  }
  AppendItem(text, {reinterpret_cast<const BYTE*>(&count), sizeof count});
}

// A digest of all that the verdict of RequireTrusted rests on and that the call could change: the
// certificate, the query and the contents of the stores that the chain is given, which hold the
// message's certificates and revocation values and the caller's additional store. The system
// stores, the clock and the servers are as the call's first judgement found them.
Bytes JudgementKey(PCCERT_CONTEXT certificate, const TrustQuery& query) {
  Bytes text;
  AppendItem(text, EncodingOf(certificate));
  const BYTE flags[] = {BYTE(query.time.has_value()), BYTE(query.offline),
                        BYTE(query.usage != nullptr)};
  AppendItem(text, flags);
  const FILETIME time = query.time.value_or(FILETIME{});
  AppendItem(text, {reinterpret_cast<const BYTE*>(&time), sizeof time});
  const std::string_view usage = query.usage != nullptr ? query.usage : "";
  AppendItem(text, {reinterpret_cast<const BYTE*>(usage.data()), usage.size()});
  if (query.store != nullptr) AppendContents(text, query.store);
  // A chain looks into the certificate's own store too.
  AppendItem(text, {});
  if (certificate->hCertStore != nullptr && certificate->hCertStore != query.store) {
    AppendContents(text, certificate->hCertStore);
  }
  return Digest(Cms::kSha256Oid, text);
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

// A failure of the call itself (its allowance spent, memory short) is no verdict on the chain, and
// is not kept.
void RequireTrustedOncePerCall(PCCERT_CONTEXT certificate, const TrustQuery& query) {
  if (!WorkLeft()) {
    RequireTrusted(certificate, query);
    return;
  }
  Bytes key = JudgementKey(certificate, query);
  if (const std::optional<HRESULT> kept = RecallVerdict(Judged::kSignerChain, key)) {
    CheckHr(*kept);
    return;
  }
  HRESULT verdict = S_OK;
  try {
    RequireTrusted(certificate, query);
  } catch (const CAtlException& failure) {
    verdict = failure.code();
    if (verdict == kWorkQuotaExceeded || verdict == E_OUTOFMEMORY) throw;
  }
  KeepVerdict(Judged::kSignerChain, std::move(key), verdict);
  CheckHr(verdict);
}

}  // namespace Dedidav::Signing
