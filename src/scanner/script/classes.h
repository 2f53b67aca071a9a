// The script classes of the document scanner.
#pragma once

#include "script/scriptable_object.h"

namespace Dedidav::PKI::CAdES {

extern ScriptableClass g_npClassIDScanner;
extern ScriptableClass g_npClassIDScannerCollection;
extern ScriptableClass g_npClassIDScannerCollectionItem;

void RegisterIDScannerMembers();
void RegisterIDScannerCollectionMembers();
void RegisterIDScannerCollectionItemMembers();

}  // namespace Dedidav::PKI::CAdES
