#include "messages/included_certificates.h"

#include "base/trust.h"
#include "certificates/certificate.h"

namespace Dedidav::PKI::CAdES {
namespace {

using enum CertificateInclusion;

// Only a chain with a single fault has a code of its own.
HRESULT ErrorOfStatus(DWORD errorStatus) {
  switch (errorStatus) {
    case CERT_TRUST_IS_NOT_TIME_VALID:
      return CERT_E_EXPIRED;
    case CERT_TRUST_IS_REVOKED:
      return CERT_E_REVOKED;
    case CERT_TRUST_IS_NOT_VALID_FOR_USAGE:
      return CERT_E_PURPOSE;
    case CERT_TRUST_IS_UNTRUSTED_ROOT:
      return CERT_E_UNTRUSTEDROOT;
    case CERT_TRUST_REVOCATION_STATUS_UNKNOWN:
      return CERT_E_REVOCATION_FAILURE;
    default:
      return CERT_E_CHAINING;
  }
}

std::vector<ATL2::CCertContext> CertificatesOf(const CPPCadesNVSignerObject& signer,
                                               HRESULT (*errorOf)(DWORD errorStatus)) {
  std::vector<ATL2::CCertContext> certificates{signer.context()};
  if (signer.options() == kEndEntityOnly) return certificates;
  Require(signer.options() == kChainExceptRoot || signer.options() == kWholeChain, E_UNEXPECTED);

  const PCCERT_CHAIN_CONTEXT chain = signer.certificate().RefreshChain();
  if (const DWORD status = chain->TrustStatus.dwErrorStatus) Throw(errorOf(status));
  const auto elements = ElementsOf(chain);
  const std::size_t end = elements.size() - (signer.options() == kChainExceptRoot ? 1 : 0);
  for (std::size_t i = 1; i < end; ++i) {
    certificates.push_back(ATL2::CCertContext::Duplicate(elements[i]->pCertContext));
  }
  return certificates;
}

}  // namespace

std::vector<ATL2::CCertContext> GetChainCertificatesToInclude(
    const CPPCadesNVSignerObject& signer) {
  if (signer.options() == kNone) return {};
  return CertificatesOf(signer, ErrorOfStatus);
}

std::vector<ATL2::CCertContext> GetCoSignerCertificatesToInclude(
    const CPPCadesNVSignerObject& signer) {
  return CertificatesOf(signer, [](DWORD) -> HRESULT { return CERT_E_CHAINING; });
}

}  // namespace Dedidav::PKI::CAdES
