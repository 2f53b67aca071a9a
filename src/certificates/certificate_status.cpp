/*
 * Builds the chain of a certificate once, in the constructor, and keeps the verdict together with
 * two collections filled from the chain's elements. The getters only hand out what was stored
 * then, so a later expiry or revocation does not show in an existing object. The collections are
 * shared with the caller, not copied.
 */
#include "certificates/certificate_status.h"

#include "base/trust.h"

namespace Dedidav::PKI::CAdES {

ATL2::CCertChainContext GetValidatedChain(const ATL2::CCertContext& certificate,
                                          HCERTSTORE additionalStore) {
  return certificate.GetChain(additionalStore, CERT_CHAIN_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT |
                                                   CERT_CHAIN_DISABLE_AUTH_ROOT_AUTO_UPDATE);
}

CPPCadesNVCertificateStatusObject::CPPCadesNVCertificateStatusObject(
    const ATL2::CCertContext& certificate, HCERTSTORE additionalStore)
    : certificates_(std::make_shared<CPPCadesNVCertificatesObject>()),
      errorStatuses_(std::make_shared<ErrorStatuses>()) {
  const ATL2::CCertChainContext chain = GetValidatedChain(certificate, additionalStore);
  // One error bit anywhere in the chain's status makes this false. That includes
  // CERT_TRUST_REVOCATION_STATUS_UNKNOWN, which is set when a revocation check could not be
  // completed.
  result_ = IsChainValid(chain);
  for (const CERT_CHAIN_ELEMENT* const element : ElementsOf(chain.get())) {
    CheckHr(certificates_->Add(element->pCertContext));
    CheckHr(errorStatuses_->Add(std::make_shared<DWORD>(element->TrustStatus.dwErrorStatus)));
  }
}

HRESULT CPPCadesNVCertificateStatusObject::get_Result(bool* valid) const {
  *valid = result_;
  return S_OK;
}

HRESULT CPPCadesNVCertificateStatusObject::get_ValidationCertificates(
    std::shared_ptr<CPPCadesNVCertificatesObject>* chain) const {
  *chain = certificates_;
  return S_OK;
}

HRESULT CPPCadesNVCertificateStatusObject::get_ErrorStatuses(
    std::shared_ptr<ErrorStatuses>* statuses) const {
  *statuses = errorStatuses_;
  return S_OK;
}

}  // namespace Dedidav::PKI::CAdES
