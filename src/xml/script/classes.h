// The script classes of XML documents.
#pragma once

#include "script/scriptable_object.h"

namespace Dedidav::PKI::CAdES {

void RegisterEnvelopedXMLMembers(ScriptableClass& table);
void RegisterSignedXMLMembers(ScriptableClass& table);

}  // namespace Dedidav::PKI::CAdES
