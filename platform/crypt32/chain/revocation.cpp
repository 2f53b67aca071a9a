#include "crypt32/chain/revocation.h"

#include "base/trust.h"
#include "crypt32/chain/crl_candidates.h"
#include "crypt32/chain/ocsp.h"
#include "crypt32/parsed_context.h"

namespace Dedidav::Platform {
namespace {

// CRL signers outside the path: how far the path of a CRL's signer may depend on a CRL with another
// separate signer, and so on.
constexpr std::size_t kMaxSignerDepth = 4;

// A path with such errors may be anybody's making, so its authority information access and CRL
// distribution points must not choose what we connect to.
constexpr DWORD kNotAuthentic = CERT_TRUST_IS_NOT_SIGNATURE_VALID | CERT_TRUST_IS_UNTRUSTED_ROOT |
                                CERT_TRUST_IS_PARTIAL_CHAIN | CERT_TRUST_INVALID_BASIC_CONSTRAINTS |
                                CERT_TRUST_INVALID_EXTENSION;

bool Contains(std::span<X509* const> certificates, X509* wanted) {
  return std::ranges::any_of(certificates, [&](X509* one) { return X509_cmp(one, wanted) == 0; });
}

void TakeGraver(Finding& finding, Finding other) {
  if (other.status > finding.status) finding = std::move(other);
}

}  // namespace

void RevocationChecker::Check(Path& path) {
  const std::vector<X509*> parsed = ParsedPath(path);
  const bool mayFetch = retrieval_ && !(ErrorsOf(path) & kNotAuthentic);
  const std::size_t count = path.size() - (IsSelfSigned(parsed.back()) ? 1 : 0);
  for (std::size_t i = 0; i < count; ++i) {
    PathElement& element = path[i];
    if (i + 1 < path.size()) element.revocation = Find({X509Path(parsed).subspan(i), mayFetch});
    if (element.revocation.status == Finding::kRevoked) {
      element.errors |= CERT_TRUST_IS_REVOKED;
    } else if (element.revocation.status == Finding::kUnknown) {
      element.errors |= CERT_TRUST_REVOCATION_STATUS_UNKNOWN;
      if (mayFetch && retrieval_->FailedFor(parsed[i])) {
        element.errors |= CERT_TRUST_IS_OFFLINE_REVOCATION;
      }
    }
  }
}

// Stored OCSP responses and CRLs at hand are all looked at, and the graver status holds, so that
// good news cannot hide bad. A good status found once the effort is spent is unknown.
Finding RevocationChecker::Find(const Subject& subject) {
  Finding finding = FromStoredResponses(subject);
  TakeGraver(finding, FromCrlsAtHand(subject));
  if (finding.status == Finding::kUnknown && subject.mayFetch) finding = FromResponders(subject);
  if (finding.status == Finding::kUnknown && subject.mayFetch) {
    finding = FromDistributionPoints(subject);
  }
  return finding.status == Finding::kGood && effortLeft_ < 0 ? Finding{} : finding;
}

Finding RevocationChecker::FromStoredResponses(const Subject& subject) {
  Finding finding;
  for (const PCCRL_CONTEXT evidence : sources_.Evidence()) {
    if (WrappedOcspResponse(evidence)) TakeGraver(finding, FromResponse(subject, evidence));
  }
  return finding;
}

Finding RevocationChecker::FromResponders(const Subject& subject) {
  for (const std::string& address : OcspAddresses(subject.certificate())) {
    const PCCRL_CONTEXT wrapped =
        Keep(retrieval_->AskResponder(address, subject.certificate(), subject.issuer()));
    if (wrapped == nullptr) continue;
    Finding finding = FromResponse(subject, wrapped);
    if (finding.status != Finding::kUnknown) return finding;
  }
  return {};
}

Finding RevocationChecker::FromResponse(const Subject& subject, PCCRL_CONTEXT wrapped) {
  if (!Spend()) return {};
  OcspResponse* const response = Decoded(wrapped);
  if (response == nullptr) return {};
  OcspVerdict verdict;
  Attempt([&] { verdict = response->Check(subject.certificate(), subject.issuer(), time_); });
  Finding finding{.status = verdict.status, .base = wrapped};
  X509* const responder = verdict.revocableResponder.get();
  if (responder != nullptr && !AcceptResponder(subject, responder, finding)) return {};
  return finding.status == Finding::kUnknown ? Finding{} : finding;
}

// Each candidate path asks about the same certificates, so a response is decoded once, when it is
// first needed. A malformed one says nothing.
OcspResponse* RevocationChecker::Decoded(PCCRL_CONTEXT wrapped) {
  const auto known = responses_.find(wrapped);
  if (known != responses_.end()) return known->second.get();
  std::unique_ptr<OcspResponse>& decoded = responses_[wrapped];
  Attempt([&] { decoded = std::make_unique<OcspResponse>(*WrappedOcspResponse(wrapped)); });
  return decoded.get();
}

// RFC 6960, 4.2.2.2.1. A responder cannot vouch for itself, so only CRLs count. One that names no
// distribution point is accepted unless a CRL at hand revokes it.
bool RevocationChecker::AcceptResponder(const Subject& subject, X509* responder, Finding& finding) {
  std::vector<X509*> path(subject.path.begin(), subject.path.end());
  path.front() = responder;
  const Subject own{path, subject.mayFetch};
  Finding standing = FromCrlsAtHand(own);
  if (standing.status == Finding::kUnknown && own.mayFetch) standing = FromDistributionPoints(own);
  finding.RestOn(standing);
  if (standing.status != Finding::kUnknown) return standing.status == Finding::kGood;
  return X509_get_ext_by_NID(responder, NID_crl_distribution_points, -1) < 0;
}

Finding RevocationChecker::FromDistributionPoints(const Subject& subject) {
  for (const std::string& address : CrlAddresses(subject.certificate())) {
    const PCCRL_CONTEXT base = Keep(retrieval_->FetchCrl(address));
    if (base == nullptr) continue;
    Finding finding = FromStoredCrls(subject);
    if (finding.status != Finding::kUnknown) return WithFreshest(subject, std::move(finding));
  }
  return {};
}

Finding RevocationChecker::FromCrlsAtHand(const Subject& subject) {
  Finding finding = FromStoredCrls(subject);
  return subject.mayFetch ? WithFreshest(subject, std::move(finding)) : finding;
}

// Freshest CRL: only a base CRL that decided, and so proved authentic wherever it came from, may
// send us on to its delta CRLs. A delta CRL that does not fit the base is left aside by the CRL
// check itself, as one from a store would be; one that cannot be had leaves the base to decide
// alone.
Finding RevocationChecker::WithFreshest(const Subject& subject, Finding finding) {
  if (finding.status == Finding::kUnknown || finding.delta != nullptr) return finding;
  for (const auto& delta : DeltaCrlAddresses(subject.certificate(), ParsedCrl(finding.base))) {
    if (Keep(retrieval_->FetchCrl(delta))) return FromStoredCrls(subject);
  }
  return finding;
}

// A false CRL may be the newest, so each that the check finds faulty or whose signer is not trusted
// is put aside and the rest are checked again.
Finding RevocationChecker::FromStoredCrls(const Subject& subject) {
  CrlCandidates candidates(subject.path, sources_, time_);
  while (!candidates.empty() && Spend()) {
    const CrlVerdict verdict = candidates.Check(subject.path);
    Finding finding = candidates.FindingOf(verdict);
    X509_CRL* const rejected =
        verdict.faulty != nullptr ? verdict.faulty : FindUntrustedCrl(subject, verdict, finding);
    if (rejected == nullptr) return finding.status == Finding::kUnknown ? Finding{} : finding;
    candidates.Reject(rejected);
  }
  return {};
}

X509_CRL* RevocationChecker::FindUntrustedCrl(const Subject& subject, const CrlVerdict& verdict,
                                              Finding& finding) {
  for (const CrlVerdict::Use& use : verdict.used) {
    if (!use.isDelta && !AcceptCrlSigner(subject, use.signer, finding)) return use.crl;
  }
  return nullptr;
}

// RFC 5280, 6.3.3 (f): a signer from outside the path needs a valid path to the same root.
bool RevocationChecker::AcceptCrlSigner(const Subject& subject, X509* signer, Finding& finding) {
  if (signer == nullptr) return false;
  if (Contains(subject.path.subspan(1), signer)) return true;
  // A signer vouches for itself only where its issuer has named it as the issuer of its CRLs.
  if (X509_cmp(signer, subject.certificate()) == 0) {
    return !(X509_get_extension_flags(signer) & EXFLAG_SI);
  }
  if (signersInQuestion_.size() == kMaxSignerDepth || Contains(signersInQuestion_, signer)) {
    return false;
  }
  const auto named = sources_.Named(X509_get_subject_name(signer));
  const auto context = std::ranges::find(named, signer, ChainSources::Parsed);
  if (context == named.end()) return false;

  signersInQuestion_.push_back(signer);
  const Path path = FindBestPath(*context, sources_, time_.moment(), [&](Path& candidate) {
    if (Spend() && ErrorsOf(candidate) == CERT_TRUST_NO_ERROR) Check(candidate);
  });
  signersInQuestion_.pop_back();
  if (effortLeft_ < 0 || ErrorsOf(path) != CERT_TRUST_NO_ERROR ||
      X509_cmp(ParsedCertificate(path.back().certificate), subject.path.back()) != 0) {
    return false;
  }
  for (const PathElement& element : path) {
    finding.certificates.push_back(element.certificate);
    finding.RestOn(element.revocation);
  }
  return true;
}

PCCRL_CONTEXT RevocationChecker::Keep(CrlHandle evidence) {
  const PCCRL_CONTEXT kept = evidence.get();
  if (evidence) sources_.AddEvidence(std::move(evidence));
  return kept;
}

}  // namespace Dedidav::Platform
