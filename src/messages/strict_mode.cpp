/*
 * Lets a machine-wide switch confine the module to providers of a GOST type; with the switch off,
 * a provider passes without being asked its type.
 */
#include "messages/strict_mode.h"

#include <gost_provider.h>

#include "base/crypt_calls.h"
#include "support/registry.h"
#include "support/trace.h"

namespace Dedidav::PKI::CAdES {

void CadesUtils::CheckProvType(HCRYPTPROV provider) {
  if (!IsMachineSwitchOn(WIDE("ProviderTypeStrictMode"))) return;
  TRACE(kTraceDetail, "Strict Mode for provider type is set\n");
  DWORD type = 0;
  // A provider whose type cannot be read is refused like one of the wrong type.
  Require(Attempt([&] { type = GetProvValue(provider, PP_PROVTYPE); }).has_value(),
          NTE_BAD_PROVIDER);
  if (IsGostProviderType(type)) return;
  TRACE(kTraceDetail, "Strict Mode for provider type is set and provider type mismatch \n");
  Throw(NTE_BAD_PROVIDER);
}

}  // namespace Dedidav::PKI::CAdES
