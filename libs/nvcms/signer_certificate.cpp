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

ChainHandle RequireTrusted(PCCERT_CONTEXT certificate, const TrustQuery& query) {
  ChainHandle chain = BuildCheckedChain(certificate, query);
  CheckHr(ChainVerdict(chain.get()));
  Signing::RequireSigningUsage(certificate);
  return chain;
}

}  // namespace Dedidav::Cades
