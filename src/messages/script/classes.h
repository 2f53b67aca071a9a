// The script classes of hashes, signatures and signed messages.
#pragma once

#include "script/scriptable_object.h"

namespace Dedidav::PKI::CAdES {

extern ScriptableClass g_npClassCadesSignedData;
extern ScriptableClass g_npClassHashedData;
extern ScriptableClass g_npClassNVAttribute;
extern ScriptableClass g_npClassNVAttributes;
extern ScriptableClass g_npClassNVSigner;
extern ScriptableClass g_npClassRawSignature;
extern ScriptableClass g_npClassSignatureStatus;
extern ScriptableClass g_npClassSigners;

void RegisterCadesSignedDataMembers();
void RegisterHashedDataMembers();
void RegisterNVAttributeMembers();
void RegisterNVAttributesMembers();
void RegisterNVSignerMembers();
void RegisterRawSignatureMembers();
void RegisterSignatureStatusMembers();
void RegisterSignersMembers();

}  // namespace Dedidav::PKI::CAdES
