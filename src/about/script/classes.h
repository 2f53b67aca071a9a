// The script classes that tell a page about the plug-in and the machine.
#pragma once

#include "script/scriptable_object.h"

namespace Dedidav::PKI::CAdES {

extern ScriptableClass g_npClassCadesTools;

void RegisterCadesToolsMembers();

}  // namespace Dedidav::PKI::CAdES
