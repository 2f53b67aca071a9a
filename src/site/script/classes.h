// The script classes of the settings page.
#pragma once

#include "script/scriptable_object.h"

namespace Dedidav::PKI::CAdES {

extern ScriptableClass g_npClassPluginConfiguration;
extern ScriptableClass g_npClassTrustedSites;

void RegisterPluginConfigurationMembers();
void RegisterTrustedSitesMembers();

}  // namespace Dedidav::PKI::CAdES
