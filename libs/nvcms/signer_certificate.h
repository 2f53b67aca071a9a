// Finding a signer's certificate, and deciding whether it may sign.
#pragma once

#include "base/trust.h"
#include "cms/signer_info.h"
#include "signing/certificate_key.h"

namespace Dedidav::Cades {

// Looks in `store`, then in the user's own stores; TRUST_E_NO_SIGNER_CERT when it is in neither.
CertHandle CertificateOf(const Cms::SignerInfo& signer, HCERTSTORE store);

using Signing::RequireTrusted;

}  // namespace Dedidav::Cades
