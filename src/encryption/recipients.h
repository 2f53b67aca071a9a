#pragma once

#include <vector>

#include "certificates/certificate.h"
#include "support/collection.h"

namespace Dedidav::PKI::CAdES {

// The certificates for which enveloped messages and documents are encrypted.
using Recipients = CPPCadesCollection<CPPCadesNVCertificateObject>;

// Their contexts, in order. An empty list, and a recipient object that holds no certificate, give
// kInvalidState.
std::vector<PCCERT_CONTEXT> RecipientContexts(const Recipients& recipients);

}  // namespace Dedidav::PKI::CAdES
