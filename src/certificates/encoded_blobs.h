#pragma once

#include "nvcore/nvcore.h"
#include "support/collection.h"

namespace Dedidav::PKI::CAdES {

// DER encodings, such as the CertificateLists of a signer; a page gets each as Base64 text.
using EncodedBlobs = CPPCadesCollection<CBlob>;

}  // namespace Dedidav::PKI::CAdES
