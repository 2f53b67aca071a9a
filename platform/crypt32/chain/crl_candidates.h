#pragma once

#include <set>
#include <vector>

#include "crypt32/chain/crl_check.h"
#include "crypt32/chain/sources.h"

namespace Dedidav::Platform {

// The fresh CRLs that may speak for the first certificate of a path, and those who may have signed
// them. A CRL whose signature the check would find false is left out at once, so that any number
// of such CRLs neither hides a true one nor costs a check of the rest each.
class CrlCandidates {
 public:
  CrlCandidates(X509Path path, ChainSources& sources, const ChainTime& time);

  bool empty() const { return crls_.empty(); }
  CrlVerdict Check(X509Path path) const { return CheckAgainstCrls(path, crls_, signers_, time_); }
  void Reject(X509_CRL* crl) { std::erase(crls_, crl); }

  Finding FindingOf(const CrlVerdict& verdict) const;

 private:
  void DropFalselySigned(X509Path path, const std::vector<PCCERT_CONTEXT>& others,
                         ChainSources& sources, std::set<std::size_t>& chosen);

  const ChainTime& time_;
  std::vector<PCCRL_CONTEXT> contexts_;
  std::vector<X509_CRL*> crls_;  // the newest first
  std::vector<X509*> signers_;
};

}  // namespace Dedidav::Platform
