// When a certificate's private key may be used.
#pragma once

#include <memory>
#include <optional>

#include "certificates/certificate.h"

namespace Dedidav::PKI::CAdES {

// Both bounds belong to the period. One that is missing leaves it open on that side.
struct UsagePeriod {
  std::optional<CDateTime> notBefore;
  std::optional<CDateTime> notAfter;
};

// Nothing for a certificate without the extension. A damaged one throws E_FAIL.
std::optional<UsagePeriod> GetPrivateKeyUsagePeriod(const ATL2::CCertContext& certificate);

// Judges by the private-key usage period, or without one by the certificate's own validity. An
// empty certificate gives E_INVALIDARG.
class CPPPrivateKeyUsageValidatorObject {
 public:
  using Certificate = std::shared_ptr<CPPCadesNVCertificateObject>;

  HRESULT IsChainValid() const { return E_NOTIMPL; }
  HRESULT IsCertValidNow(const Certificate& certificate, bool* valid) const;
  HRESULT IsCertValidOnTime(const Certificate& certificate, const CDateTime& time,
                            bool* valid) const;
};

}  // namespace Dedidav::PKI::CAdES
