// The script classes of the settings page.
#pragma once

#include "script/scriptable_object.h"

namespace Dedidav::PKI::CAdES {

void RegisterPluginConfigurationMembers(ScriptableClass& table);
void RegisterTrustedSitesMembers(ScriptableClass& table);

}  // namespace Dedidav::PKI::CAdES
