/*
 * Reads one SignerInfo out of an open message and finds its certificate. The constructor fetches
 * the record once and the attribute functions look into it, while the certificate search goes back
 * to the message for the certificates it carries.
 */
#include "messages/signer_info.h"

#include "messages/attributes.h"
#include "messages/message_handle.h"
#include "nvder/nvder.h"

namespace Dedidav::PKI::CAdES {

CCadesSignerInfo::CCadesSignerInfo(HCRYPTMSG message, DWORD index)
    : message_(message),
      index_(index),
      info_(GetMessageRecord<CMSG_CMS_SIGNER_INFO>(message, CMSG_CMS_SIGNER_INFO_PARAM, index)) {}

// The pointers lead into info_, so they must not outlive this object.
std::vector<const CRYPT_ATTRIBUTE*> CCadesSignerInfo::getAttribute(std::string_view oid) const {
  std::vector<const CRYPT_ATTRIBUTE*> found;
  for (const CRYPT_ATTRIBUTE& attribute : AsSpan(getSignedAttributes())) {
    if (attribute.pszObjId == oid) found.push_back(&attribute);
  }
  return found;
}

ATL2::CCertContext CCadesSignerInfo::getSignerCertificate(
    const ATL2::CCertStore& extraStore) const {
  CCertificateId id = getSignerCertIdFromAttribute().value_or(CCertificateId());
  // An attribute may name the certificate by hash alone; the issuer and serial number are then
  // sought in the SignerInfo.
  if (!id.hasIssuerSerial()) id.getIdParamFromCMSSignerInfo(message_, index_);
  const ATL2::CCertStore messageStore =
      ATL2::CCertStore::Open(CERT_STORE_PROV_MSG, kAsnEncoding, CERT_STORE_READONLY_FLAG, message_);
  const ATL2::CCertContext found = FindCertificateById(messageStore, id);
  return found ? found : FindCertificateById(extraStore, id);
}

std::optional<CCertificateId> CCadesSignerInfo::getSignerCertIdFromAttribute() const {
  const std::pair<const char*, std::optional<CCertificateId> (*)(ByteView)> kinds[] = {
      {ASN1::CAttrSigningCertificateV2::kOid, CCertificateId::decodeFromSigningCertificateV2},
      {ASN1::CAttrSigningCertificate::kOid, CCertificateId::decodeFromSigningCertificate},
      {ASN1::CAttrOtherSigningCertificate::kOid, CCertificateId::decodeFromOtherSigningCertificate},
  };
  // Passes over a kind that is absent, has no value or cannot be decoded. Further attributes or
  // values of a kind are ignored, where IdFrom in the certificate search rejects them.
  for (const auto& [oid, decode] : kinds) {
    const std::vector<const CRYPT_ATTRIBUTE*> attributes = getAttribute(oid);
    if (attributes.empty() || attributes[0]->cValue == 0) continue;
    if (auto id = decode(AsBytes(attributes[0]->rgValue[0]))) return id;
  }
  return std::nullopt;
}

}  // namespace Dedidav::PKI::CAdES
