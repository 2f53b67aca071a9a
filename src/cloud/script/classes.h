// The script classes of the cloud key service.
#pragma once

#include "script/scriptable_object.h"

namespace Dedidav::PKI::CAdES {

void RegisterCloudCspConfigMembers(ScriptableClass& table);
void RegisterNVCloudMembers(ScriptableClass& table);

}  // namespace Dedidav::PKI::CAdES
