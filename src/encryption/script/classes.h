// The script classes of encryption.
#pragma once

#include "script/scriptable_object.h"

namespace Dedidav::PKI::CAdES {

void RegisterAlgorithmMembers(ScriptableClass& table);
void RegisterNVEnvelopedDataMembers(ScriptableClass& table);
void RegisterRecipientsMembers(ScriptableClass& table);
void RegisterSymmetricAlgorithmMembers(ScriptableClass& table);

}  // namespace Dedidav::PKI::CAdES
