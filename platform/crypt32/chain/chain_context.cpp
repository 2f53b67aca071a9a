// CryptoAPI's chain functions, and the records that they hand out.
#include <deque>

#include "crypt32/chain/revocation.h"
#include "crypt32/parsed_context.h"
#include "system/http.h"

namespace Dedidav::Platform {
namespace {

constexpr DWORD kKnownFlags = CERT_CHAIN_DISABLE_AUTH_ROOT_AUTO_UPDATE |
                              CERT_CHAIN_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT |
                              CERT_CHAIN_REVOCATION_CHECK_CACHE_ONLY;

// A CERT_CHAIN_ELEMENT that owns all that it points to: the certificate and the store of its
// revocation evidence.
class Element : public CERT_CHAIN_ELEMENT {
 public:
  // The certificate context is duplicated because the element outlives the path, which ends with
  // CertGetCertificateChain.
  explicit Element(const PathElement& source)
      : CERT_CHAIN_ELEMENT{}, certificate_(CertDuplicateCertificateContext(source.certificate)) {
    cbSize = sizeof(CERT_CHAIN_ELEMENT);
    pCertContext = certificate_.get();
    TrustStatus.dwErrorStatus = source.errors;
    if (IsSelfSigned(ParsedCertificate(pCertContext))) {
      TrustStatus.dwInfoStatus = CERT_TRUST_IS_SELF_SIGNED;
    }
    // Without a revocation finding no store is opened, and pRevocationInfo stays null from the
    // zeroed base.
    if (source.revocation.status != Finding::kUnknown) KeepEvidence(source.revocation);
  }
  // pRevocationInfo and the record behind it point to members of this same object, so a moved
  // element would point into the old one. Declaring this also rules out copies.
  Element(Element&&) = delete;

 private:
  void KeepEvidence(const Finding& finding) {
    evidence_.reset(Check(CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr)));
    base_ = Keep(finding.base);
    if (finding.delta != nullptr) delta_ = Keep(finding.delta);
    // The returned handle is dropped at once; the store still holds the CRL.
    for (const PCCRL_CONTEXT further : finding.furtherEvidence) Keep(further);
    for (const PCCERT_CONTEXT certificate : finding.certificates) {
      Check(CertAddCertificateContextToStore(evidence_.get(), certificate,
                                             CERT_STORE_ADD_USE_EXISTING, nullptr));
    }
    crlInfo_ = {sizeof crlInfo_, base_.get(), delta_.get()};
    revocationInfo_ = {sizeof revocationInfo_, &crlInfo_};
    pRevocationInfo = &revocationInfo_;
  }

  CrlHandle Keep(PCCRL_CONTEXT crl) {
    CrlHandle kept;
    Check(CertAddCRLContextToStore(evidence_.get(), crl, CERT_STORE_ADD_ALWAYS, kept.put()));
    return kept;
  }

  // Members are destroyed in reverse order, so the CRL contexts are released before the store that
  // they came from.
  CertHandle certificate_;
  StoreHandle evidence_;
  CrlHandle base_;
  CrlHandle delta_;
  CERT_REVOCATION_CRL_INFO crlInfo_{};
  CERT_REVOCATION_INFO revocationInfo_{};
};

// The whole result as one object: a single simple chain with the elements of the path in their
// order. The base is given the address of simplePointer_ before that member is set, which is fine
// as long as nothing reads through it until the constructor is done.
class Chain : public CERT_CHAIN_CONTEXT {
 public:
  explicit Chain(const Path& path)
      : CERT_CHAIN_CONTEXT{sizeof(CERT_CHAIN_CONTEXT), {ErrorsOf(path), 0}, 1, &simplePointer_} {
    // A deque does not relocate its elements when it grows at the end, so the addresses collected
    // here stay valid and Element can do without a move.
    for (const PathElement& element : path) pointers_.push_back(&elements_.emplace_back(element));
    simple_ = {sizeof simple_, TrustStatus, Size(pointers_), pointers_.data()};
  }

 private:
  std::deque<Element> elements_;
  std::vector<CERT_CHAIN_ELEMENT*> pointers_;
  CERT_SIMPLE_CHAIN simple_{};
  CERT_SIMPLE_CHAIN* simplePointer_ = &simple_;
};

// Extended key usage (RFC 5280, 4.2.1.12): a certificate without the extension, or with
// anyExtendedKeyUsage, is good for any usage.
bool Allows(X509* certificate, std::string_view usage) {
  if (X509_get_ext_by_NID(certificate, NID_ext_key_usage, -1) < 0) return true;
  const Ossl::Owned<EXTENDED_KEY_USAGE, EXTENDED_KEY_USAGE_free> usages(
      static_cast<EXTENDED_KEY_USAGE*>(
          X509_get_ext_d2i(certificate, NID_ext_key_usage, nullptr, nullptr)));
  // If the extension cannot be decoded or occurs twice, usages is null and its count is -1: the
  // loop does not run, and the usage is refused.
  for (int i = 0; i < sk_ASN1_OBJECT_num(usages.get()); ++i) {
    const ASN1_OBJECT* const listed = sk_ASN1_OBJECT_value(usages.get(), i);
    if (OBJ_obj2nid(listed) == NID_anyExtendedKeyUsage || Ossl::OidOf(listed) == usage) return true;
  }
  return false;
}

// Each certificate of the path must allow each requested usage, as USAGE_MATCH_TYPE_AND demands.
// One that does not is marked, not removed, and an empty request marks none.
void CheckUsage(Path& path, const CERT_ENHKEY_USAGE& requested) {
  for (PathElement& element : path) {
    for (const LPCSTR usage :
         std::span(requested.rgpszUsageIdentifier, requested.cUsageIdentifier)) {
      if (!Allows(ParsedCertificate(element.certificate), usage)) {
        element.errors |= CERT_TRUST_IS_NOT_VALID_FOR_USAGE;
      }
    }
  }
}

// Parameters that this code does not act on give E_INVALIDARG, rather than a chain that was built
// without regard to them.
void RequireSupported(const CERT_CHAIN_PARA& parameters, DWORD flags) {
  Require(parameters.cbSize == sizeof parameters && (flags & ~kKnownFlags) == 0 &&
              parameters.RequestedUsage.dwType == USAGE_MATCH_TYPE_AND &&
              parameters.RequestedIssuancePolicy.Usage.cUsageIdentifier == 0 &&
              !parameters.fCheckRevocationFreshnessTime && parameters.pftCacheResync == nullptr &&
              parameters.pStrongSignPara == nullptr,
          E_INVALIDARG);
}

// No Retrieval means that missing issuers are not fetched and the revocation checker gets a null
// pointer. A timeout of 0 selects the default, while 5000 gives five seconds.
std::optional<Retrieval> RetrievalFor(const CERT_CHAIN_PARA& parameters, DWORD flags) {
  if (flags & CERT_CHAIN_REVOCATION_CHECK_CACHE_ONLY) return std::nullopt;
  const std::chrono::milliseconds limit(parameters.dwUrlRetrievalTimeout);
  return Retrieval(limit.count() != 0 ? limit : kDefaultHttpTime);
}

}  // namespace
}  // namespace Dedidav::Platform

using namespace Dedidav;
using namespace Dedidav::Platform;

BOOL CertGetCertificateChain(HCERTCHAINENGINE engine, PCCERT_CONTEXT certificate, FILETIME* time,
                             HCERTSTORE additionalStore, CERT_CHAIN_PARA* parameters, DWORD flags,
                             void* reserved, PCCERT_CHAIN_CONTEXT* chain) {
  return GuardApi([&] {
    Require(!engine && certificate && parameters && !reserved && chain, E_INVALIDARG);
    RequireSupported(*parameters, flags);
    const ChainTime when(time);
    ChainSources sources(certificate, additionalStore);
    std::optional<Retrieval> retrieval = RetrievalFor(*parameters, flags);
    if (retrieval) {
      // A failure to fetch caIssuers is no failure of the chain: the path is sought among what is
      // at hand.
      Attempt([&] { retrieval->FetchMissingIssuers(certificate, sources); });
    }
    RevocationChecker revocation(sources, when, retrieval ? &*retrieval : nullptr);
    // Usage and revocation errors are added to the candidates during the search, not to the
    // finished path. Revocation is checked only when the caller's flags ask for it.
    const Path path = FindBestPath(certificate, sources, when.moment(), [&](Path& candidate) {
      CheckUsage(candidate, parameters->RequestedUsage.Usage);
      if (flags & CERT_CHAIN_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT) revocation.Check(candidate);
    });
    ERR_clear_error();  // the reasons why candidates were refused
    *chain = new Chain(path);
  });
}

void CertFreeCertificateChain(PCCERT_CHAIN_CONTEXT chain) {
  // The cast is needed for Chain's destructor to run and release the elements, since
  // CERT_CHAIN_CONTEXT has no virtual one. Null is accepted, as delete does nothing with it.
  delete static_cast<const Chain*>(chain);
}
