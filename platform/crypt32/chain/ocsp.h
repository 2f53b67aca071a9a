// The Online Certificate Status Protocol (RFC 6960).
#pragma once

#include "crypt32/chain/finding.h"

#include <openssl/ocsp.h>

#include <map>
#include <optional>
#include <vector>

namespace Dedidav::Platform {

// An OCSPRequest with the CertID of one certificate and a nonce of its own.
class OcspRequest {
 public:
  OcspRequest(X509* certificate, X509* issuer);

  Bytes Encode() const;

  // The DER of the CertID that it asks about, which names the certificate and its issuer.
  Bytes EncodedId() const;

  // The BasicOCSPResponse in a reply, still unverified. Throws for a refusal, and for the reply to
  // another request.
  Bytes TakeResponse(ByteView reply) const;

 private:
  Ossl::Owned<OCSP_REQUEST, OCSP_REQUEST_free> request_;
};

struct OcspVerdict {
  Finding::Status status = Finding::kUnknown;

  // The responder that the issuer has authorised, if it is not the issuer and lacks
  // id-pkix-ocsp-nocheck: its own revocation status is still to be checked.
  Ossl::Certificate revocableResponder;
};

// The earliest nextUpdate of a BasicOCSPResponse's answers; nothing if none has one. Throws if it
// is malformed.
std::optional<TimePoint> OcspNextUpdate(ByteView basicResponse);

// Of the certificates in a response that match its responder ID, the first so many that name the
// certificate's issuer as theirs are candidates for its signer, the issuer itself among them; they
// are tried in turn, if the issuer may have certified them for OCSP signing by their key
// identifiers, usage and dates. Responders send their own certificate and seldom another, but each
// try costs the check of a signature, and anybody can add certificates to a response.
constexpr std::size_t kMaxResponderCandidates = 8;

// A BasicOCSPResponse, decoded once for all the certificates of all the paths of one chain. Its
// answers are found by CertID, and of its certificates only those are kept that may have signed
// it. It points into the encoding that it was made from, which must outlive it.
class OcspResponse {
 public:
  // Throws if it is malformed.
  explicit OcspResponse(ByteView basicResponse);

  // The status in its SingleResponses for the CertID of `certificate`: unknown unless it is fresh
  // and signed by `issuer` or by a responder of the issuer's.
  OcspVerdict Check(X509* certificate, X509* issuer, const ChainTime& time);

 private:
  using BasicResponse = Ossl::Owned<OCSP_BASICRESP, OCSP_BASICRESP_free>;
  using Name = Ossl::Owned<X509_NAME, X509_NAME_free>;

  struct Signer {
    Ossl::Certificate issuer;
    Ossl::Certificate signer;  // null when none of the candidates was authorised
  };

  // The first of those that match the responder ID which name an issuer as theirs.
  struct Named {
    Name issuer;
    std::vector<ByteView> certificates;
  };

  X509* SignerFor(X509* issuer, const ChainTime& time);
  std::vector<Ossl::Certificate> CandidatesFor(X509* issuer, TimePoint when);
  const std::vector<ByteView>& NamingIssuer(const X509_NAME* name);

  BasicResponse response_;  // without its certificates
  // CertID ::= SEQUENCE { hashAlgorithm, issuerNameHash, issuerKeyHash, serialNumber }, as a key
  std::map<Bytes, std::vector<int>> answers_;
  std::vector<const EVP_MD*> digests_;  // the hash algorithms of those CertIDs that we know
  std::vector<ByteView> responderCertificates_;  // those that match the responder ID
  std::vector<Signer> signers_;                  // for each issuer that was asked about
  std::vector<Named> named_;
};

}  // namespace Dedidav::Platform
