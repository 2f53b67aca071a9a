#include "crypt32/chain/finding.h"

namespace Dedidav::Platform {
namespace {

// How far a server's clock may be from ours.
constexpr std::chrono::minutes kClockSkew{5};

}  // namespace

ChainTime::ChainTime(const FILETIME* given) {
  if (given != nullptr) given_ = FromFileTime(*given);
}

bool ChainTime::IsInFuture(TimePoint time) const { return time > now_ + kClockSkew; }

bool ChainTime::IsFresh(X509* certificate, const ASN1_TIME* thisUpdate,
                        const ASN1_TIME* nextUpdate) const {
  const TimePoint issued = TimeOf(thisUpdate);
  if (IsInFuture(issued)) return false;
  // An authority may forget a certificate that has expired, and then says nothing about its past.
  const TimePoint expiry = TimeOf(X509_get0_notAfter(certificate));
  if (moment() <= expiry && issued > expiry) return false;
  // RFC 6960, 4.2.2.1: without nextUpdate, newer information is available all the time.
  return moment() <= (nextUpdate != nullptr ? TimeOf(nextUpdate) : issued + kClockSkew);
}

bool ChainTime::HadHappened(const ASN1_TIME* revocation) const {
  return !given_ || TimeOf(revocation) <= *given_;
}

void Finding::RestOn(const Finding& other) {
  for (const PCCRL_CONTEXT evidence : {other.base, other.delta}) {
    if (evidence != nullptr) furtherEvidence.push_back(evidence);
  }
  std::ranges::copy(other.furtherEvidence, std::back_inserter(furtherEvidence));
  std::ranges::copy(other.certificates, std::back_inserter(certificates));
}

}  // namespace Dedidav::Platform
