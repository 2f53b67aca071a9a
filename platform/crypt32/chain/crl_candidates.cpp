#include "crypt32/chain/crl_candidates.h"

#include <map>
#include <set>

#include "base/call_budget.h"
#include "base/der.h"
#include "base/text.h"
#include "base/trust.h"
#include "crypt32/parsed_context.h"

namespace Dedidav::Platform {
namespace {

// cRLIssuer names of indirect CRLs: each costs a search of the stores, and a false certificate can
// name thousands.
constexpr std::size_t kMaxCrlIssuers = 8;

// The signatures that are checked over one tbsCertList before all its copies are taken as false.
constexpr std::size_t kMaxFalseCopies = 4;

// The certificate's issuer, and the cRLIssuer of each of its CRL distribution points: the issuers
// of indirect CRLs.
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

using KeyIdentifier = Ossl::Owned<AUTHORITY_KEYID, AUTHORITY_KEYID_free>;

bool IsNamedBy(X509* signer, X509_CRL* crl, const AUTHORITY_KEYID* identifier) {
  return X509_NAME_cmp(X509_get_subject_name(signer), X509_CRL_get_issuer(crl)) == 0 &&
         X509_check_akid(signer, identifier) == X509_V_OK;
}

struct Signer {
  X509* certificate = nullptr;
  std::optional<std::size_t> place;  // among the others
};

// The certificate whose key OpenSSL checks the CRL's signature with when it checks the first of
// the `path` (RFC 5280, 6.3.3 (f)): the issuer, where the CRL is the issuer's own and fits its key
// identifier; else the first after it in the path, and then among the `others`, that has the
// CRL's issuer as its subject and fits the identifier. None where there is none, and OpenSSL would
// pass the CRL by. The others are parsed only as far as they are looked at.
Signer ExpectedSigner(X509Path path, X509_CRL* crl, const std::vector<PCCERT_CONTEXT>& others) {
  int critical = 0;
  const KeyIdentifier identifier(static_cast<AUTHORITY_KEYID*>(
      X509_CRL_get_ext_d2i(crl, NID_authority_key_identifier, &critical, nullptr)));
  if (!identifier && critical != -1) return {};  // OpenSSL takes such a CRL as invalid
  const std::size_t issuer = path.size() > 1 ? 1 : 0;
  if (X509_NAME_cmp(X509_get_issuer_name(path[0]), X509_CRL_get_issuer(crl)) == 0 &&
      X509_check_akid(path[issuer], identifier.get()) == X509_V_OK) {
    return {path[issuer], std::nullopt};
  }
  for (X509* const signer : path.subspan(issuer + 1)) {
    if (IsNamedBy(signer, crl, identifier.get())) return {signer, std::nullopt};
  }
  for (std::size_t place = 0; place < others.size(); ++place) {
    X509* const signer = ChainSources::Parsed(others[place]);
    if (signer != nullptr && IsNamedBy(signer, crl, identifier.get())) return {signer, place};
  }
  return {};
}

}  // namespace

CrlCandidates::CrlCandidates(X509Path path, ChainSources& sources, const ChainTime& time)
    : time_(time) {
  X509* const certificate = path.front();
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

  std::vector<PCCERT_CONTEXT> others;
  for (const X509_NAME* const issuer : issuers)
    std::ranges::copy(sources.Named(issuer), std::back_inserter(others));
  std::ranges::stable_sort(contexts_, std::greater(), [](PCCRL_CONTEXT crl) {
    return FromFileTime(crl->pCrlInfo->ThisUpdate);
  });
  // OpenSSL takes the first of the others that fits a CRL, so the chosen ones, in their order,
  // lead it to the same signers as all of them would.
  std::set<std::size_t> chosen;
  DropFalselySigned(path, others, sources, chosen);
  for (const std::size_t place : chosen) signers_.push_back(ChainSources::Parsed(others[place]));
  std::ranges::transform(contexts_, std::back_inserter(crls_), ParsedCrl);
}

// Copies of one CRL with other signatures say nothing new: once one has proved true, the rest are
// dropped unchecked, and after a few false ones, all. Among CRLs of one moment, those of the
// user's and the machine's stores come first, and a copy in a message or the page's store cannot
// stand before them.
void CrlCandidates::DropFalselySigned(X509Path path, const std::vector<PCCERT_CONTEXT>& others,
                                      ChainSources& sources, std::set<std::size_t>& chosen) {
  std::set<std::string_view> proved;
  std::map<std::string_view, std::size_t> falseCopies;
  std::erase_if(contexts_, [&](PCCRL_CONTEXT context) {
    X509_CRL* const crl = ParsedCrl(context);
    const ByteView encoded{context->pbCrlEncoded, context->cbCrlEncoded};
    // The tbsCertList, by which copies of one CRL are known; a CRL that hides it is its own.
    const ByteView body =
        Attempt([&] { return Der::Reader(encoded).Enter().Read().encoded; }).value_or(encoded);
    if (proved.contains(AsText(body)) || falseCopies[AsText(body)] == kMaxFalseCopies) return true;
    const Signer signer = ExpectedSigner(path, crl, others);
    if (signer.certificate == nullptr || !sources.IsSignedBy(crl, signer.certificate)) {
      ++falseCopies[AsText(body)];
      return true;
    }
    proved.insert(AsText(body));
    if (signer.place) chosen.insert(*signer.place);
    return false;
  });
}

// The last base CRL, with the delta CRL after it, decided; the CRLs before it cover other reasons,
// and the finding rests on them too.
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
