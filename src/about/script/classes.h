// The script classes that tell a page about the plug-in and the machine.
#pragma once

#include "script/scriptable_object.h"

namespace Dedidav::PKI::CAdES {

void RegisterAboutMembers(ScriptableClass& table);
void RegisterCadesToolsMembers(ScriptableClass& table);
void RegisterVersionMembers(ScriptableClass& table);

}  // namespace Dedidav::PKI::CAdES
