#pragma once

#include <vector>

#include "crypt32/chain/crl_check.h"
#include "crypt32/chain/sources.h"

namespace Dedidav::Platform {

// The fresh CRLs that may speak for one certificate, and those who may have signed them.
class CrlCandidates {
 public:
  CrlCandidates(X509* certificate, ChainSources& sources, const ChainTime& time);

  bool empty() const { return crls_.empty(); }
  CrlVerdict Check(X509Path path) const { return CheckAgainstCrls(path, crls_, signers_, time_); }
  void Reject(X509_CRL* crl) { std::erase(crls_, crl); }

  Finding FindingOf(const CrlVerdict& verdict) const;

 private:
  const ChainTime& time_;
  std::vector<PCCRL_CONTEXT> contexts_;
  std::vector<X509_CRL*> crls_;  // the newest first
  std::vector<X509*> signers_;
};

}  // namespace Dedidav::Platform
