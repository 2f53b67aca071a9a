// The time-stamp client (RFC 3161). A stamp is a TimeStampToken: a signed message over a TSTInfo.
#pragma once

#include <chrono>
#include <string>

#include "base/file_time.h"
#include "base/text.h"
#include "base/trust.h"

// What the module imports by name.
extern "C" {
// The certificate that signed the stamp, for the caller to free; null if the stamp does not carry
// it. Nothing is verified.
BOOL StampGetAuthorityCertificate(const BYTE* token, DWORD size, PCCERT_CONTEXT* certificate);
}

namespace Dedidav::PKI::TSP::Client {

// A stamp as the module sees it. Failures are thrown.
class CStamp {
 public:
  void Import(const BYTE* token, DWORD size) {
    Check(StampGetAuthorityCertificate(token, size, authority_.put()));
  }

  // The stamp keeps the certificate; null if it has none.
  PCCERT_CONTEXT get_TSACertificate() const { return authority_.get(); }

 private:
  CertHandle authority_;
};

// The rest serves the other companion libraries, and throws too.

// Has `digest` stamped by the first of the `addresses` (joined by "::::") that answers with a
// well-signed stamp for this very request, dated no later than RequireNotAhead allows; the last
// one's failure is thrown, E_INVALIDARG when there is none. Whether the authority is trusted is
// left to VerifyStamp.
Bytes RequestStamp(WStringView addresses, LPCSTR digestOid, ByteView digest);

// What a stamp says, unverified.
struct StampInfo {
  FILETIME time;   // genTime
  Ticks accuracy;  // how far genTime may be from the true time, as the authority says; 0 if unsaid
  std::string digestOid;
  Bytes digest;
};

StampInfo ReadStamp(ByteView token);

// No stamp can vouch for a time that has not come, nor a signature for having been made after the
// stamp that proves it existed. But the clocks of signers, authorities and verifiers drift apart
// by minutes: a time that a stamp states may lie so far beyond the verifier's clock, and a signing
// time so far beyond the stamp, or without one the verifier's clock, and no further. Written in
// the documents on CAdES and on XML signatures, which a change must follow.
constexpr std::chrono::minutes kClockSkewAllowance{5};

// Throws TRUST_E_TIME_STAMP when `stated` lies beyond `bound` by more than the allowance and
// `accuracy`.
void RequireNotLater(const FILETIME& stated, TimePoint bound, Ticks accuracy = {});

// A stamp whose genTime has not yet come by the verifier's clock, as RequireNotLater judges it.
void RequireNotAhead(const StampInfo& info);

struct StampVerdict {
  // S_OK; TRUST_E_TIME_STAMP for a stamp that is malformed, badly signed, over other data or
  // dated ahead of the verifier's clock; otherwise what is wrong with the authority's
  // certificate, as ChainVerdict names it.
  HRESULT status;
  FILETIME time;
  ChainHandle chain;  // the authority's; empty with TRUST_E_TIME_STAMP
};

// Checks that the stamp covers `data` and comes from a trusted time-stamping authority, whose chain
// is built from the stamp's own certificates and CRLs and as `trust` says.
StampVerdict VerifyStamp(ByteView token, ByteView data, const TrustQuery& trust);

}  // namespace Dedidav::PKI::TSP::Client
