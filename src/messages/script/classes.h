// The script classes of hashes, signatures and signed messages.
#pragma once

#include "script/scriptable_object.h"

namespace Dedidav::PKI::CAdES {

void RegisterCadesSignedDataMembers(ScriptableClass& table);
void RegisterHashedDataMembers(ScriptableClass& table);
void RegisterNVAttributeMembers(ScriptableClass& table);
void RegisterNVAttributesMembers(ScriptableClass& table);
void RegisterNVSignerMembers(ScriptableClass& table);
void RegisterRawSignatureMembers(ScriptableClass& table);
void RegisterSignatureStatusMembers(ScriptableClass& table);
void RegisterSignersMembers(ScriptableClass& table);

}  // namespace Dedidav::PKI::CAdES
