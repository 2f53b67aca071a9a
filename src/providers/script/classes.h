// The script classes that show a page the cryptographic providers and what they hold.
#pragma once

#include "script/scriptable_object.h"

namespace Dedidav::PKI::Enroll {

extern ScriptableClass g_npClassContainer;
extern ScriptableClass g_npClassContainerKey;
extern ScriptableClass g_npClassContainerKeys;
extern ScriptableClass g_npClassContainers;

void RegisterContainerMembers();
void RegisterContainerKeyMembers();
void RegisterContainerKeysMembers();
void RegisterContainersMembers();

}  // namespace Dedidav::PKI::Enroll
