// OpenSSL's verdicts on paths that were validated before.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "crypt32/chain/pkix.h"

namespace Dedidav::Platform {

// Validating a path checks a signature for each link, and a page that signs and verifies again
// and again asks about the same path each time. The verdict depends only on the certificates, on
// how the anchor is trusted and on where the moment lies among their periods of validity, so it is
// kept for these and given again while none of them differs. The errors are one per certificate.
class ValidationMemo {
 public:
  std::optional<std::vector<DWORD>> Find(X509Path path, DWORD anchorErrors, TimePoint time) const;
  void Keep(X509Path path, DWORD anchorErrors, TimePoint time, std::vector<DWORD> errors);

 private:
  struct Verdict {
    std::string certificates;
    DWORD anchorErrors;
    std::vector<int> periods;  // where the moment lay
    std::vector<DWORD> errors;
  };

  // Enough for the paths of the signers that one page uses; the oldest verdict goes first.
  static constexpr std::size_t kCapacity = 64;

  mutable std::mutex mutex_;
  std::vector<Verdict> verdicts_;
};

}  // namespace Dedidav::Platform
