// The result of validating a certificate.
#pragma once

#include <memory>

#include "certificates/certificates.h"
#include "support/collection.h"

namespace Dedidav::PKI::CAdES {

// The chain as of now, with everything but the root checked for revocation.
ATL2::CCertChainContext GetValidatedChain(const ATL2::CCertContext& certificate,
                                          HCERTSTORE additionalStore);

inline bool IsChainValid(const ATL2::CCertChainContext& chain) {
  return chain->TrustStatus.dwErrorStatus == CERT_TRUST_NO_ERROR;
}

class CPPCadesNVCertificateStatusObject {
 public:
  // The CERT_TRUST error bits of each certificate.
  using ErrorStatuses = CPPCadesCollection<DWORD>;

  // Validates. It throws only when no chain can be built, not for one that is not valid.
  CPPCadesNVCertificateStatusObject(const ATL2::CCertContext& certificate,
                                    HCERTSTORE additionalStore);

  HRESULT get_Result(bool* valid) const;

  // Both begin with the certificate itself and end with the root.
  HRESULT get_ValidationCertificates(std::shared_ptr<CPPCadesNVCertificatesObject>* chain) const;
  HRESULT get_ErrorStatuses(std::shared_ptr<ErrorStatuses>* statuses) const;

 private:
  bool result_ = false;
  std::shared_ptr<CPPCadesNVCertificatesObject> certificates_;
  std::shared_ptr<ErrorStatuses> errorStatuses_;
};

}  // namespace Dedidav::PKI::CAdES
