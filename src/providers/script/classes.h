// The script classes that show a page the cryptographic providers and what they hold.
#pragma once

#include "script/scriptable_object.h"

namespace Dedidav::PKI::Enroll {

void RegisterContainerMembers(ScriptableClass& table);
void RegisterContainerKeyMembers(ScriptableClass& table);
void RegisterContainerKeysMembers(ScriptableClass& table);
void RegisterContainersMembers(ScriptableClass& table);
void RegisterCspAlgorithmMembers(ScriptableClass& table);
void RegisterCspAlgorithmsMembers(ScriptableClass& table);
void RegisterCspInformationMembers(ScriptableClass& table);
void RegisterCspInformationsMembers(ScriptableClass& table);
void RegisterCspStatusMembers(ScriptableClass& table);
void RegisterCspStatusesMembers(ScriptableClass& table);
void RegisterReaderModeMembers(ScriptableClass& table);
void RegisterReaderModesMembers(ScriptableClass& table);
void RegisterReadersMembers(ScriptableClass& table);

}  // namespace Dedidav::PKI::Enroll
