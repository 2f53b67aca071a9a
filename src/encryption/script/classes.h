// The script classes of encryption.
#pragma once

#include "script/scriptable_object.h"

namespace Dedidav::PKI::CAdES {

extern ScriptableClass g_npClassAlgorithm;
extern ScriptableClass g_npClassNVEnvelopedData;
extern ScriptableClass g_npClassRecipients;
extern ScriptableClass g_npClassSymmetricAlgorithm;

void RegisterAlgorithmMembers();
void RegisterNVEnvelopedDataMembers();
void RegisterRecipientsMembers();
void RegisterSymmetricAlgorithmMembers();

}  // namespace Dedidav::PKI::CAdES
