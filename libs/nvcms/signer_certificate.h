// Finding a signer's certificate, and deciding whether it may sign.
#pragma once

#include "base/trust.h"
#include "cms/signer_info.h"

namespace Dedidav::Cades {

// Looks in `store`, then in the user's own stores; TRUST_E_NO_SIGNER_CERT when it is in neither.
CertHandle CertificateOf(const Cms::SignerInfo& signer, HCERTSTORE store);

// The chain of a certificate that is trusted, valid, not revoked and meant for signing. Any other
// throws what is wrong with it.
ChainHandle RequireTrusted(PCCERT_CONTEXT certificate, const TrustQuery& query);

}  // namespace Dedidav::Cades
