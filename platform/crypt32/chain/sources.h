#pragma once

#include <optional>
#include <vector>

#include "base/crypt_handles.h"
#include "crypt32/chain/pkix.h"

namespace Dedidav::Platform {

// The certificates and the revocation evidence that one chain may be built from. The contexts that
// it hands out live as long as it does.
class ChainSources {
 public:
  ChainSources(PCCERT_CONTEXT certificate, HCERTSTORE additionalStore);

  // The distinct certificates with this subject, those of ROOT first.
  std::vector<PCCERT_CONTEXT> Named(const X509_NAME* subject) const;

  bool IsInRoot(PCCERT_CONTEXT certificate) const;

  // A certificate from outside the stores, which can never be a trusted root.
  void AddFetched(CertHandle certificate) { certificates_.push_back(std::move(certificate)); }

  // CRLs and wrapped OCSP responses.
  std::vector<PCCRL_CONTEXT> Evidence();
  void AddEvidence(CrlHandle evidence);

 private:
  void AddStore(StoreHandle store);
  void AddSystemStores(LPCWSTR name);
  std::vector<CrlHandle>& LoadEvidence();

  std::vector<StoreHandle> stores_;
  std::vector<CertHandle> certificates_;
  std::size_t rootCount_;  // so many of the first certificates are those of ROOT
  std::optional<std::vector<CrlHandle>> evidence_;
};

}  // namespace Dedidav::Platform
