// The search for the certificate of a message's signer. That the certificate's key made the
// signature is for verification to establish.
#pragma once

#include "messages/signer_info.h"

namespace Dedidav::PKI::CAdES {

// Looks in `messageCertificates`, then in the user's "My" and "AddressBook" stores. Throws
// TRUST_E_NO_SIGNER_CERT when the certificate is in none of them, but CRYPT_E_SIGNER_NOT_FOUND when
// the signer has, besides, no sound signing-certificate attribute.
ATL2::CCertContext FindSignerCertificate(const CCadesSignerInfo& signer,
                                         const ATL2::CCertStore& messageCertificates);

}  // namespace Dedidav::PKI::CAdES
