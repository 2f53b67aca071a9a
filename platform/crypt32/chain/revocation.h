#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "crypt32/chain/crl_check.h"
#include "crypt32/chain/ocsp.h"
#include "crypt32/chain/path.h"
#include "crypt32/chain/retrieval.h"

namespace Dedidav::Platform {

// Revocation status of each certificate of a certification path, from OCSP responses and CRLs (RFC
// 5280, 6.3; RFC 6960), and which responders and CRL signers count.
class RevocationChecker {
 public:
  // Without a `retrieval`, no server is asked.
  RevocationChecker(ChainSources& sources, const ChainTime& time, Retrieval* retrieval)
      : sources_(sources), time_(time), retrieval_(retrieval) {}

  // Gives every element its finding and the trust errors that follow from it, but a self-signed
  // last one, which is left alone; a last one that is not self-signed has no issuer to ask about,
  // so its status is unknown.
  void Check(Path& path);

 private:
  // The certificate in question with its issuers.
  struct Subject {
    X509Path path;
    bool mayFetch;

    X509* certificate() const { return path[0]; }
    X509* issuer() const { return path[1]; }
  };

  Finding Find(const Subject& subject);
  Finding FromStoredResponses(const Subject& subject);
  Finding FromResponders(const Subject& subject);
  Finding FromResponse(const Subject& subject, PCCRL_CONTEXT wrapped);
  OcspResponse* Decoded(PCCRL_CONTEXT wrapped);
  bool AcceptResponder(const Subject& subject, X509* responder, Finding& finding);
  Finding FromDistributionPoints(const Subject& subject);
  Finding FromCrlsAtHand(const Subject& subject);
  Finding WithFreshest(const Subject& subject, Finding finding);
  Finding FromStoredCrls(const Subject& subject);
  X509_CRL* FindUntrustedCrl(const Subject& subject, const CrlVerdict& verdict, Finding& finding);
  bool AcceptCrlSigner(const Subject& subject, X509* signer, Finding& finding);
  PCCRL_CONTEXT Keep(CrlHandle evidence);
  bool Spend() { return --effortLeft_ >= 0; }

  // Bounds the work that a flood of false evidence can cause. Once it is spent nothing is found
  // good any more, since what was not looked at may be the revocation.
  static constexpr int kMaxEffort = 1024;

  ChainSources& sources_;
  const ChainTime& time_;
  Retrieval* retrieval_;
  std::vector<X509*> signersInQuestion_;
  std::map<PCCRL_CONTEXT, std::unique_ptr<OcspResponse>> responses_;  // null for a malformed one
  int effortLeft_ = kMaxEffort;
};

}  // namespace Dedidav::Platform
