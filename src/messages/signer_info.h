#pragma once

#include "messages/certificate_id.h"

namespace Dedidav::PKI::CAdES {

// One SignerInfo of a message that is open for decoding, and that must stay open.
class CCadesSignerInfo {
 public:
  CCadesSignerInfo(HCRYPTMSG message, DWORD index);

  const CRYPT_ATTRIBUTES& getSignedAttributes() const { return info_->AuthAttrs; }
  const CRYPT_ATTRIBUTES& getUnsignedAttributes() const { return info_->UnauthAttrs; }

  // Every signed attribute of that type.
  std::vector<const CRYPT_ATTRIBUTE*> getAttribute(std::string_view oid) const;

  // Looks among the message's own certificates, then in `extraStore`; empty when it is in neither.
  // Goes by the first signing-certificate attribute that can be read, else by the SignerInfo's
  // sid.
  ATL2::CCertContext getSignerCertificate(const ATL2::CCertStore& extraStore) const;

 private:
  std::optional<CCertificateId> getSignerCertIdFromAttribute() const;

  HCRYPTMSG message_;
  DWORD index_;
  Record<CMSG_CMS_SIGNER_INFO> info_;
};

}  // namespace Dedidav::PKI::CAdES
