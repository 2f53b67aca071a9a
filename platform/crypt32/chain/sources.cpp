/*
 * Gathers the certificates and revocation evidence that a chain may draw on, and answers look-ups
 * by subject name, root membership and CRL signature. The constructor appends the stores in a
 * fixed order and notes two counts on the way, so the first entries of each list stay those of
 * ROOT and of the system stores; later additions go only to the end. The name indexes hold places
 * in the certificate list and catch up with it at the next look-up, while CRLs are read from the
 * stores at the first demand.
 */
#include "crypt32/chain/sources.h"

#include <set>

#include "base/call_budget.h"
#include "base/der.h"
#include "base/text.h"
#include "base/trust.h"
#include "crypt32/chain/verdict_memo.h"
#include "crypt32/parsed_context.h"

namespace Dedidav::Platform {
namespace {

std::string_view Encoding(PCCERT_CONTEXT certificate) {
  return AsText({certificate->pbCertEncoded, certificate->cbCertEncoded});
}

// Success is told by the flag, as the hash alone cannot signal a failure. The error queue is
// emptied so that no later OpenSSL call seems to have failed.
std::optional<unsigned long> CanonicalHash(const X509_NAME* name) {
  int ok = 0;
  const unsigned long hash = X509_NAME_hash_ex(name, nullptr, nullptr, &ok);
  if (ok == 1) return hash;
  ERR_clear_error();
  return std::nullopt;
}

}  // namespace

ChainSources::ChainSources(PCCERT_CONTEXT certificate, HCERTSTORE additionalStore) {
  AddSystemStores(WIDE("ROOT"));
  // Must be taken between the two calls: with 3 certificates in ROOT and 5 in CA it is 3, and
  // IsInRoot looks no further.
  rootCount_ = certificates_.size();
  AddSystemStores(WIDE("CA"));
  systemStores_ = stores_.size();
  if (additionalStore != nullptr) AddStore(StoreHandle(CertDuplicateStore(additionalStore)));
  // The certificate may come from the additional store itself, which would then be enumerated
  // twice.
  if (certificate->hCertStore != nullptr && certificate->hCertStore != additionalStore) {
    AddStore(StoreHandle(CertDuplicateStore(certificate->hCertStore)));
  }
}

// Nearly every authority repeats its name byte for byte, which spares parsing all the others.
std::vector<PCCERT_CONTEXT> ChainSources::Named(const X509_NAME* subject) const {
  const Bytes encoded = Ossl::Serialize(i2d_X509_NAME, subject);
  std::vector<PCCERT_CONTEXT> found = Distinct(BytewiseMatches(encoded));
  // Matches that cannot be parsed do not end the search, so a broken certificate cannot hide a
  // readable one that writes the name differently.
  if (std::ranges::any_of(found, Parsed)) return found;
  return Distinct(CanonicalMatches(subject));
}

X509* ChainSources::Parsed(PCCERT_CONTEXT certificate) {
  return Attempt([&] { return ParsedCertificate(certificate); }).value_or(nullptr);
}

bool ChainSources::KeyIdentifiersDiffer(PCCERT_CONTEXT candidate, X509* certificate) {
  const ASN1_OCTET_STRING* const wanted = X509_get0_authority_key_id(certificate);
  const CERT_INFO& info = *candidate->pCertInfo;
  const CERT_EXTENSION* const own =
      CertFindExtension(szOID_SUBJECT_KEY_IDENTIFIER, info.cExtension, info.rgExtension);
  // A missing identifier on either side proves no difference, so the candidate stays; so does one
  // whose identifier cannot be read.
  if (wanted == nullptr || own == nullptr) return false;
  // The extension's value is a DER OCTET STRING, whereas OpenSSL holds the bare octets: an
  // identifier of 20 bytes takes 22 here, so it is unwrapped before the comparison.
  const auto identifier = Attempt([&] { return Der::Reader(AsBytes(own->Value)).ReadOctets(); });
  return identifier &&
         !Equal(*identifier, {wanted->data, static_cast<std::size_t>(wanted->length)});
}

// A multimap keeps equal keys in the order of their insertion: that of the stores, ROOT first.
std::vector<std::size_t> ChainSources::BytewiseMatches(ByteView subject) const {
  for (; bytewise_.indexed < certificates_.size(); ++bytewise_.indexed) {
    const CERT_INFO& info = *certificates_[bytewise_.indexed]->pCertInfo;
    // The key is a view into the certificate's context, which stays in place when the vector of
    // handles grows.
    bytewise_.places.emplace(AsText(AsBytes(info.Subject)), bytewise_.indexed);
  }
  std::vector<std::size_t> found;
  const auto [first, last] = bytewise_.places.equal_range(AsText(subject));
  for (auto entry = first; entry != last; ++entry) found.push_back(entry->second);
  return found;
}

std::vector<std::size_t> ChainSources::CanonicalMatches(const X509_NAME* subject) const {
  for (; canonical_.indexed < certificates_.size(); ++canonical_.indexed) {
    const ByteView encoded = AsBytes(certificates_[canonical_.indexed]->pCertInfo->Subject);
    const BYTE* next = encoded.data();
    ChargeWork(Work::kDerByte, encoded.size());
    Ossl::Owned<X509_NAME, X509_NAME_free> parsed(d2i_X509_NAME(nullptr, &next, Size(encoded)));
    const std::optional<unsigned long> hash = parsed ? CanonicalHash(parsed.get()) : std::nullopt;
    // An unreadable name gets no entry, yet its place counts as indexed, so it is not parsed again
    // at the next look-up.
    if (!hash) {
      ERR_clear_error();
      continue;
    }
    canonical_.places.emplace(*hash, canonical_.indexed);
    canonical_.subjects.emplace(canonical_.indexed, std::move(parsed));
  }
  std::vector<std::size_t> found;
  const std::optional<unsigned long> hash = CanonicalHash(subject);
  if (!hash) return found;
  const auto [first, last] = canonical_.places.equal_range(*hash);
  for (auto entry = first; entry != last; ++entry) {
    // Different names may share a hash, so the names themselves decide.
    if (X509_NAME_cmp(canonical_.subjects.at(entry->second).get(), subject) == 0) {
      found.push_back(entry->second);
    }
  }
  return found;
}

// The first of equal encodings is kept: if places 0, 4 and 7 come in and 4 repeats 0, the result
// is 0 and 7. Ascending places thus let ROOT's copy win.
std::vector<PCCERT_CONTEXT> ChainSources::Distinct(const std::vector<std::size_t>& places) const {
  std::vector<PCCERT_CONTEXT> found;
  std::set<std::string_view> seen;
  for (const std::size_t place : places) {
    if (seen.insert(Encoding(certificates_[place].get())).second) {
      found.push_back(certificates_[place].get());
    }
  }
  return found;
}

bool ChainSources::IsInRoot(PCCERT_CONTEXT certificate) const {
  // Encodings are compared, not contexts, so a copy from another store is recognised too.
  return std::ranges::any_of(std::span(certificates_).first(rootCount_), [&](const auto& root) {
    return Encoding(root.get()) == Encoding(certificate);
  });
}

std::vector<PCCRL_CONTEXT> ChainSources::Evidence() {
  std::vector<PCCRL_CONTEXT> all;
  for (const CrlHandle& item : LoadEvidence()) all.push_back(item.get());
  return all;
}

void ChainSources::AddEvidence(CrlHandle evidence) {
  LoadEvidence().push_back(std::move(evidence));
}

bool ChainSources::IsSignedBy(X509_CRL* crl, X509* signer) {
  EVP_PKEY* const key = X509_get0_pubkey(signer);
  if (key == nullptr) {
    ERR_clear_error();
    return false;
  }
  // The entry starts as false and is overwritten below once the verdict is known.
  const auto [known, isNew] = crlSignatures_.try_emplace({crl, Ossl::Serialize(i2d_PUBKEY, key)});
  if (!isNew) return known->second;
  // A page that signs and verifies again and again has each chain check the same CRL, so the
  // verdict on its signature is kept for the process, under the CRL and the key's encodings.
  static VerdictMemo<bool> memo;
  std::string memoKey = MemoKey().Add(std::span(&crl, 1)).Add(AsText(known->first.second)).Finish();
  if (const std::optional<bool> verified = memo.Find(memoKey)) return known->second = *verified;
  ChargeWork(Work::kPublicKeyOperation);
  // The result is negative on an error, which counts as not signed.
  known->second = X509_CRL_verify(crl, key) > 0;
  ERR_clear_error();
  memo.Keep(std::move(memoKey), known->second);
  return known->second;
}

void ChainSources::AddStore(StoreHandle store) {
  for (PCCERT_CONTEXT next = nullptr; (next = CertEnumCertificatesInStore(store.get(), next));) {
    // The enumeration frees the context it is given to continue from, so a duplicate is kept.
    certificates_.emplace_back(CertDuplicateCertificateContext(next));
  }
  stores_.push_back(std::move(store));
}

void ChainSources::AddSystemStores(LPCWSTR name) {
  for (const DWORD location : {CERT_SYSTEM_STORE_CURRENT_USER, CERT_SYSTEM_STORE_LOCAL_MACHINE}) {
    const std::size_t before = certificates_.size();
    AddStore(StoreHandle(Check(
        CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, location | CERT_STORE_READONLY_FLAG, name))));
    // The stores that a path is sought in are read by the call, as its arguments are.
    for (std::size_t i = before; i < certificates_.size(); ++i) {
      CreditRead(certificates_[i]->cbCertEncoded);
    }
  }
}

std::vector<CrlHandle>& ChainSources::LoadEvidence() {
  if (evidence_) return *evidence_;
  // Set before the loop, so that stores without any CRL also count as read.
  evidence_.emplace();
  for (std::size_t i = 0; i < stores_.size(); ++i) {
    for (PCCRL_CONTEXT next = nullptr; (next = CertEnumCRLsInStore(stores_[i].get(), next));) {
      // The CRLs of the system stores are read by the call, as their certificates are.
      if (i < systemStores_) CreditRead(next->cbCrlEncoded);
      if (next->cbCrlEncoded <= kMaxCrlSize) evidence_->emplace_back(CertDuplicateCRLContext(next));
    }
  }
  return *evidence_;
}

}  // namespace Dedidav::Platform
