// Judging a stamp (RFC 3161, 2.2 and 2.3).
#include "base/file_time.h"
#include "nvstamp/token.h"
#include "signing/certificate_key.h"
#include "signing/digest.h"
#include "signing/evidence.h"

namespace Dedidav::PKI::TSP::Client {
namespace {

// Ties a stamp token to the data it covers, then judges the authority that signed it. VerifyStamp
// works in two guarded stages: the first checks digest, signature and time, and the second judges
// the signer's chain and certificate. A failure in the first leaves TRUST_E_TIME_STAMP and no
// chain.
constexpr char kExtendedKeyUsageOid[] = "2.5.29.37";
constexpr char kTimeStampingOid[] = "1.3.6.1.5.5.7.3.8";

// The key must be reserved for stamps: they are its one extended usage, and that is critical.
void RequireAuthority(PCCERT_CONTEXT certificate, const FILETIME& stampTime) {
  const CERT_INFO& info = *certificate->pCertInfo;
  const CERT_EXTENSION* const usage =
      CertFindExtension(kExtendedKeyUsageOid, info.cExtension, info.rgExtension);
  Require(usage != nullptr && usage->fCritical &&
              Equal(AsBytes(usage->Value), Der::Sequence({Der::Oid(kTimeStampingOid)})),
          CERT_E_WRONG_USAGE);
  Signing::RequireSigningUsage(certificate);
  const TimePoint time = FromFileTime(stampTime);
  // Validity is judged at the stamped time, not now, with both ends included.
  Require(FromFileTime(info.NotBefore) <= time && time <= FromFileTime(info.NotAfter),
          CERT_E_EXPIRED);
}

}  // namespace

void RequireNotLater(const FILETIME& stated, TimePoint bound, Ticks accuracy) {
  // A time before the bound gives a negative difference and passes; one exactly allowance plus
  // accuracy after it still passes.
  Require(FromFileTime(stated) - bound <= Ticks(kClockSkewAllowance) + accuracy,
          TRUST_E_TIME_STAMP);
}

void RequireNotAhead(const StampInfo& info) {
  RequireNotLater(info.time, CurrentTime(), info.accuracy);
}

StampVerdict VerifyStamp(ByteView token, ByteView data, const TrustQuery& trust) {
  StampVerdict verdict{TRUST_E_TIME_STAMP, {}, {}};
  StoreHandle store;
  CertHandle authority;
  Guard([&] {
    const Token stamp(token);
    verdict.time = stamp.info().time;
    // This leaves only the lambda: the authority stays empty, though the verdict already has its
    // time.
    if (Signing::Digest(stamp.info().digestOid, data) != stamp.info().digest) return;
    store = Signing::JoinStores({stamp.Carried().get(), trust.store});
    CertHandle signer = stamp.VerifySignature(store.get());
    RequireNotAhead(stamp.info());
    // Set last, so that a non-empty authority means every check above passed.
    authority = std::move(signer);
  });
  if (!authority) return verdict;

  TrustQuery query = trust;
  // The joined store lets certificates carried by the token help build the chain.
  query.store = store.get();
  query.usage = kTimeStampingOid;
  verdict.chain = BuildCheckedChain(authority.get(), query);
  verdict.status = Guard([&] {
    CheckHr(ChainVerdict(verdict.chain.get()));
    RequireAuthority(authority.get(), verdict.time);
  });
  return verdict;
}

}  // namespace Dedidav::PKI::TSP::Client
