/*
 * Finds a signer's certificate in the caller's store first, and opens the user's personal stores
 * only when that search comes back empty.
 */
#include "nvcms/signer_certificate.h"

#include "signing/certificate_key.h"
#include "signing/cms_signer.h"
#include "signing/evidence.h"

namespace Dedidav::Cades {

CertHandle CertificateOf(const Cms::SignerInfo& signer, HCERTSTORE store) {
  CertHandle found = Signing::FindSignerCertificate(signer, store);
  if (!found) found = Signing::FindSignerCertificate(signer, Signing::OpenPersonalStores().get());
  Require(bool(found), TRUST_E_NO_SIGNER_CERT);
  return found;
}

}  // namespace Dedidav::Cades
