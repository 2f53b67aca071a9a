// The script classes of hashes, signatures and signed messages.
#pragma once

#include "script/scriptable_object.h"

namespace Dedidav::PKI::CAdES {

extern ScriptableClass g_npClassHashedData;
extern ScriptableClass g_npClassRawSignature;

void RegisterHashedDataMembers();
void RegisterRawSignatureMembers();

}  // namespace Dedidav::PKI::CAdES
