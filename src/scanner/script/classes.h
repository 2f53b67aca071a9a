// The script classes of the document scanner.
#pragma once

#include "script/scriptable_object.h"

namespace Dedidav::PKI::CAdES {

void RegisterIDScannerMembers(ScriptableClass& table);
void RegisterIDScannerCollectionMembers(ScriptableClass& table);
void RegisterIDScannerCollectionItemMembers(ScriptableClass& table);

}  // namespace Dedidav::PKI::CAdES
