// The script classes of keys and object identifiers.
#pragma once

#include "script/scriptable_object.h"

namespace Dedidav::PKI::CAdES {

extern ScriptableClass g_npClassOID;
extern ScriptableClass g_npClassPrivateKey;

void RegisterOIDMembers();
void RegisterPrivateKeyMembers();

}  // namespace Dedidav::PKI::CAdES
