#include "crypt32/chain/sources.h"

#include <set>

#include "base/call_budget.h"
#include "base/text.h"
#include "crypt32/parsed_context.h"

namespace Dedidav::Platform {
namespace {

std::string_view Encoding(PCCERT_CONTEXT certificate) {
  return AsText({certificate->pbCertEncoded, certificate->cbCertEncoded});
}

// RFC 5280, 7.1: names match whatever their string types, letter case and spacing.
bool NamesMatch(ByteView encoded, const X509_NAME* name) {
  const BYTE* next = encoded.data();
  ChargeWork(Work::kDerByte, encoded.size());
  const Ossl::Owned<X509_NAME, X509_NAME_free> parsed(d2i_X509_NAME(nullptr, &next, Size(encoded)));
  return parsed && X509_NAME_cmp(parsed.get(), name) == 0;
}

template <class Matches>
std::vector<PCCERT_CONTEXT> Select(const std::vector<CertHandle>& certificates, Matches matches) {
  std::vector<PCCERT_CONTEXT> found;
  std::set<std::string_view> seen;
  for (const CertHandle& certificate : certificates) {
    if (matches(AsBytes(certificate->pCertInfo->Subject)) &&
        seen.insert(Encoding(certificate.get())).second &&
        Attempt([&] { ParsedCertificate(certificate.get()); })) {
      found.push_back(certificate.get());
    }
  }
  return found;
}

}  // namespace

ChainSources::ChainSources(PCCERT_CONTEXT certificate, HCERTSTORE additionalStore) {
  AddSystemStores(WIDE("ROOT"));
  rootCount_ = certificates_.size();
  AddSystemStores(WIDE("CA"));
  if (additionalStore != nullptr) AddStore(StoreHandle(CertDuplicateStore(additionalStore)));
  if (certificate->hCertStore != nullptr && certificate->hCertStore != additionalStore) {
    AddStore(StoreHandle(CertDuplicateStore(certificate->hCertStore)));
  }
}

// Nearly every authority repeats its name byte for byte, which spares parsing all the others.
std::vector<PCCERT_CONTEXT> ChainSources::Named(const X509_NAME* subject) const {
  const Bytes encoded = Ossl::Serialize(i2d_X509_NAME, subject);
  auto found = Select(certificates_, [&](ByteView name) { return Equal(name, encoded); });
  if (!found.empty()) return found;
  return Select(certificates_, [&](ByteView name) { return NamesMatch(name, subject); });
}

bool ChainSources::IsInRoot(PCCERT_CONTEXT certificate) const {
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

void ChainSources::AddStore(StoreHandle store) {
  for (PCCERT_CONTEXT next = nullptr; (next = CertEnumCertificatesInStore(store.get(), next));) {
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
  evidence_.emplace();
  for (const StoreHandle& store : stores_) {
    for (PCCRL_CONTEXT next = nullptr; (next = CertEnumCRLsInStore(store.get(), next));) {
      evidence_->emplace_back(CertDuplicateCRLContext(next));
    }
  }
  return *evidence_;
}

}  // namespace Dedidav::Platform
