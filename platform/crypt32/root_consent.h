// The question that comes before a change of the user's trusted roots.
#pragma once

#include "crypt32/content.h"

namespace Dedidav::Platform {

enum class TrustChange { kGrant, kWithdraw };

// Shows the certificate's thumbprint and subject. Throws ERROR_CANCELLED unless the user says yes.
void RequireConsent(TrustChange change, const Content& certificate);

}  // namespace Dedidav::Platform
