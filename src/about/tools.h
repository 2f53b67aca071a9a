#pragma once

#include "base/text.h"

namespace Dedidav::PKI::CAdES {

// Small facts about the machine.
class CPPCadesToolsObject {
 public:
  // The address of the first network adapter that is not virtual, or the empty text. It identifies
  // the machine, so it is E_ACCESSDENIED unless the administrator has allowed it.
  HRESULT MacAddress(WString* address) const;

  HRESULT PackageManager(WString* name) const;
};

}  // namespace Dedidav::PKI::CAdES
