// The Online Certificate Status Protocol (RFC 6960).
#pragma once

#include "crypt32/chain/finding.h"

#include <openssl/ocsp.h>

#include <optional>

namespace Dedidav::Platform {

// A request about one certificate, with a nonce of its own.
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

  // The responder that the issuer has authorised, if that may itself be revoked.
  Ossl::Certificate revocableResponder;
};

// The earliest nextUpdate of a BasicOCSPResponse's answers; nothing if none has one. Throws if it
// is malformed.
std::optional<TimePoint> OcspNextUpdate(ByteView basicResponse);

// What a BasicOCSPResponse says about `certificate`: unknown unless it is fresh and signed by
// `issuer` or by a responder of the issuer's. Throws if it is malformed.
OcspVerdict CheckAgainstOcsp(X509* certificate, X509* issuer, ByteView basicResponse,
                             const ChainTime& time);

}  // namespace Dedidav::Platform
