// The script classes of encryption.
#pragma once

#include "script/scriptable_object.h"

namespace Dedidav::PKI::CAdES {

extern ScriptableClass g_npClassSymmetricAlgorithm;

void RegisterSymmetricAlgorithmMembers();

}  // namespace Dedidav::PKI::CAdES
