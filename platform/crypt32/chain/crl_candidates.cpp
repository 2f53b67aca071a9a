#include "crypt32/chain/crl_candidates.h"

#include "base/call_budget.h"
#include "base/trust.h"
#include "crypt32/parsed_context.h"

namespace Dedidav::Platform {
namespace {

// Each costs a search of the stores, and a false certificate can name thousands.
constexpr std::size_t kMaxCrlIssuers = 8;

// The certificate's issuer, and the issuers of indirect CRLs that its distribution points name.
std::vector<const X509_NAME*> CrlIssuers(X509* certificate, const CRL_DIST_POINTS* points) {
  std::vector<const X509_NAME*> names{X509_get_issuer_name(certificate)};
  for (int i = 0; i < sk_DIST_POINT_num(points); ++i) {
    const GENERAL_NAMES* const issuer = sk_DIST_POINT_value(points, i)->CRLissuer;
    for (int j = 0; j < sk_GENERAL_NAME_num(issuer) && names.size() < kMaxCrlIssuers; ++j) {
      const GENERAL_NAME* const name = sk_GENERAL_NAME_value(issuer, j);
      if (name->type == GEN_DIRNAME) names.push_back(name->d.directoryName);
    }
  }
  return names;
}

bool IsIssuedByAny(X509_CRL* crl, std::span<const X509_NAME* const> issuers) {
  return std::ranges::any_of(issuers, [&](const X509_NAME* issuer) {
    return X509_NAME_cmp(X509_CRL_get_issuer(crl), issuer) == 0;
  });
}

}  // namespace

CrlCandidates::CrlCandidates(X509* certificate, ChainSources& sources, const ChainTime& time)
    : time_(time) {
  const PointList points(static_cast<CRL_DIST_POINTS*>(
      X509_get_ext_d2i(certificate, NID_crl_distribution_points, nullptr, nullptr)));
  const auto issuers = CrlIssuers(certificate, points.get());
  for (const PCCRL_CONTEXT evidence : sources.Evidence()) {
    if (WrappedOcspResponse(evidence)) continue;
    ChargeWork(Work::kCandidate);
    Attempt([&] {  // a malformed CRL is no candidate
      X509_CRL* const crl = ParsedCrl(evidence);
      if (IsIssuedByAny(crl, issuers) &&
          time.IsFresh(certificate, X509_CRL_get0_lastUpdate(crl), X509_CRL_get0_nextUpdate(crl))) {
        contexts_.push_back(evidence);
      }
    });
  }
  if (contexts_.empty()) return;

  std::ranges::stable_sort(contexts_, std::greater(), [](PCCRL_CONTEXT crl) {
    return FromFileTime(crl->pCrlInfo->ThisUpdate);
  });
  std::ranges::transform(contexts_, std::back_inserter(crls_), ParsedCrl);
  for (const X509_NAME* const issuer : issuers) {
    std::ranges::transform(sources.Named(issuer), std::back_inserter(signers_), ParsedCertificate);
  }
}

// The last CRL decided; those before it cover other reasons.
Finding CrlCandidates::FindingOf(const CrlVerdict& verdict) const {
  Finding finding{.status = verdict.status};
  for (const CrlVerdict::Use& use : verdict.used) {
    const PCCRL_CONTEXT context = *std::ranges::find(contexts_, use.crl, ParsedCrl);
    if (use.isDelta) {
      finding.delta = context;
    } else {
      finding.RestOn({.base = std::exchange(finding.base, context),
                      .delta = std::exchange(finding.delta, nullptr)});
    }
  }
  return finding;
}

}  // namespace Dedidav::Platform
