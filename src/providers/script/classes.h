// The script classes that show a page the cryptographic providers and what they hold.
#pragma once

#include "script/scriptable_object.h"

namespace Dedidav::PKI::Enroll {

extern ScriptableClass g_npClassContainer;
extern ScriptableClass g_npClassContainerKey;
extern ScriptableClass g_npClassContainerKeys;
extern ScriptableClass g_npClassContainers;
extern ScriptableClass g_npClassCspAlgorithm;
extern ScriptableClass g_npClassCspAlgorithms;
extern ScriptableClass g_npClassCspInformation;
extern ScriptableClass g_npClassCspInformations;
extern ScriptableClass g_npClassCspStatus;
extern ScriptableClass g_npClassCspStatuses;
extern ScriptableClass g_npClassReaderMode;
extern ScriptableClass g_npClassReaderModes;
extern ScriptableClass g_npClassReaders;

void RegisterContainerMembers();
void RegisterContainerKeyMembers();
void RegisterContainerKeysMembers();
void RegisterContainersMembers();
void RegisterCspAlgorithmMembers();
void RegisterCspAlgorithmsMembers();
void RegisterCspInformationMembers();
void RegisterCspInformationsMembers();
void RegisterCspStatusMembers();
void RegisterCspStatusesMembers();
void RegisterReaderModeMembers();
void RegisterReaderModesMembers();
void RegisterReadersMembers();

}  // namespace Dedidav::PKI::Enroll
