// What a certificate's GetInfo answers.
#pragma once

#include "base/text.h"
#include "support/cert_context.h"

namespace Dedidav::PKI::CAdES {

// Types 0 to 7 are the simple, e-mail, principal and DNS name, each first of the subject and then
// of the issuer; empty when there is none. Type 100 is the role: "ROOT", "CA" or "LEAF".
WString GetCertificateInfo(const ATL2::CCertContext& certificate, int type);

}  // namespace Dedidav::PKI::CAdES
