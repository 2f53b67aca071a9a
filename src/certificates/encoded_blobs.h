#pragma once

#include "nvcore/nvcore.h"
#include "support/collection.h"

namespace Dedidav::PKI::CAdES {

// Encoded values, such as a signer's CRLs. The elements are DER; a page gets each as Base64 text.
using EncodedBlobs = CPPCadesCollection<CBlob>;

}  // namespace Dedidav::PKI::CAdES
