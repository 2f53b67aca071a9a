// One certificate against a set of CRLs (RFC 5280, 6.3), with deltas and indirect CRLs.
#pragma once

#include <vector>

#include "crypt32/chain/finding.h"

namespace Dedidav::Platform {

struct CrlVerdict {
  struct Use {
    X509_CRL* crl;
    X509* signer;  // its key made the signature; whether it deserves trust is still to be checked
    bool isDelta;
  };

  Finding::Status status = Finding::kUnknown;
  std::vector<Use> used;       // each delta follows its base
  X509_CRL* faulty = nullptr;  // the check failed over this CRL, and may do better without it
};

// Checks the first certificate of `path`. The `crls` must be fresh, the newest first; they may be
// signed by a member of the path or by one of the `otherSigners`.
CrlVerdict CheckAgainstCrls(X509Path path, std::span<X509_CRL* const> crls,
                            std::span<X509* const> otherSigners, const ChainTime& time);

}  // namespace Dedidav::Platform
