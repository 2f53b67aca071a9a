// The script classes of keys and object identifiers.
#pragma once

#include "script/scriptable_object.h"

namespace Dedidav::PKI::CAdES {

void RegisterOIDMembers(ScriptableClass& table);
void RegisterPrivateKeyMembers(ScriptableClass& table);

}  // namespace Dedidav::PKI::CAdES
