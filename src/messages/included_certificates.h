// The certificates that go into a message with a signature: the signer's own first, then those of
// its chain that the signer's options ask for. Options that name no choice throw E_UNEXPECTED.
#pragma once

#include <vector>

#include "messages/signer.h"

namespace Dedidav::PKI::CAdES {

// A chain that is needed and is not valid throws the code of what is wrong with it.
std::vector<ATL2::CCertContext> GetChainCertificatesToInclude(const CPPCadesNVSignerObject& signer);

// The same for a co-signer, who must include a certificate, and gets CERT_E_CHAINING for whatever
// is wrong with the chain.
std::vector<ATL2::CCertContext> GetCoSignerCertificatesToInclude(
    const CPPCadesNVSignerObject& signer);

}  // namespace Dedidav::PKI::CAdES
