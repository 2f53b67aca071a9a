// The script classes of XML documents.
#pragma once

#include "script/scriptable_object.h"

namespace Dedidav::PKI::CAdES {

extern ScriptableClass g_npClassEnvelopedXML;
extern ScriptableClass g_npClassSignedXML;

void RegisterEnvelopedXMLMembers();
void RegisterSignedXMLMembers();

}  // namespace Dedidav::PKI::CAdES
