// The script classes that tell a page about the plug-in and the machine.
#pragma once

#include "script/scriptable_object.h"

namespace Dedidav::PKI::CAdES {

extern ScriptableClass g_npClassAbout;
extern ScriptableClass g_npClassCadesTools;
extern ScriptableClass g_npClassVersion;

void RegisterAboutMembers();
void RegisterCadesToolsMembers();
void RegisterVersionMembers();

}  // namespace Dedidav::PKI::CAdES
