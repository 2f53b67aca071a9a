// What revocation evidence says about one certificate.
#pragma once

#include <optional>
#include <vector>

#include "crypt32/chain/pkix.h"

namespace Dedidav::Platform {

// The moment as of which a chain is judged.
class ChainTime {
 public:
  explicit ChainTime(const FILETIME* given);

  TimePoint moment() const { return given_.value_or(now_); }
  bool IsInFuture(TimePoint time) const;

  // Whether a CRL or an OCSP response with these dates can speak for `certificate` at the moment.
  bool IsFresh(X509* certificate, const ASN1_TIME* thisUpdate, const ASN1_TIME* nextUpdate) const;

  // Whether a revocation of this date had happened at the moment.
  bool HadHappened(const ASN1_TIME* revocation) const;

 private:
  std::optional<TimePoint> given_;
  TimePoint now_ = CurrentTime();
};

struct Finding {
  // Of two findings, the one with the greater status holds.
  enum Status { kUnknown, kGood, kRevoked };

  Status status = kUnknown;
  PCCRL_CONTEXT base = nullptr;
  PCCRL_CONTEXT delta = nullptr;

  // What else the status rests on.
  std::vector<PCCRL_CONTEXT> furtherEvidence{};
  std::vector<PCCERT_CONTEXT> certificates{};

  void RestOn(const Finding& other);
};

}  // namespace Dedidav::Platform
