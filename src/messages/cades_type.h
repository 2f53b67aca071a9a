// From the CAdES type that a page names to the one that the message library gets. A type that the
// operation does not take throws E_INVALIDARG.
#pragma once

#include <windows.h>

namespace Dedidav::PKI::CAdES {

DWORD TypeForVerifying(DWORD type);

// Plain CMS is signed as CAdES-BES, which is one.
DWORD TypeForSigning(DWORD type);

// Only the types that have a time stamp.
DWORD TypeForEnhancing(DWORD type);

}  // namespace Dedidav::PKI::CAdES
