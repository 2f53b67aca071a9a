// The script classes of the cloud key service.
#pragma once

#include "script/scriptable_object.h"

namespace Dedidav::PKI::CAdES {

extern ScriptableClass g_npClassCloudCspConfig;
extern ScriptableClass g_npClassNVCloud;

void RegisterCloudCspConfigMembers();
void RegisterNVCloudMembers();

}  // namespace Dedidav::PKI::CAdES
