#pragma once

#include "enrollment/request.h"
#include "support/cert_context.h"

namespace Dedidav::PKI::Enroll {

// The self-signed certificate that stands for a request until its answer comes. By its public key
// the answer finds the way back to the container, in whatever process it is installed.
class CPPEnrollX509CertificateRequestCertificate : CPPEnrollX509CertificateRequest {
 public:
  // Shares the subject, key, extensions and attributes of a request that has been encoded.
  explicit CPPEnrollX509CertificateRequestCertificate(
      const CPPEnrollX509CertificateRequest& request)
      : CPPEnrollX509CertificateRequest(request) {}

  // A new certificate, valid for a year and linked to the private key.
  ATL2::CCertContext CreateCertContext() const;

 private:
  Bytes BuildCertificate() const;
};

}  // namespace Dedidav::PKI::Enroll
