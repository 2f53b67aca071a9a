// The script classes of certificates, CRLs and their stores.
#pragma once

#include "script/scriptable_object.h"

namespace Dedidav::PKI::CAdES {

// Each function here fills the table of one script class with the names that pages use.
void RegisterBasicConstraintsMembers(ScriptableClass& table);
// Items of this collection reach the page as Base64 text.
void RegisterBlobsMembers(ScriptableClass& table);
void RegisterCertificateMembers(ScriptableClass& table);
// Besides Item and Count, this collection can be searched with Find.
void RegisterCertificatesMembers(ScriptableClass& table);
void RegisterCertificateStatusMembers(ScriptableClass& table);
void RegisterCRLMembers(ScriptableClass& table);
void RegisterCRLsMembers(ScriptableClass& table);
void RegisterEKUMembers(ScriptableClass& table);
void RegisterEKUsMembers(ScriptableClass& table);
// Value registered here also serves a call of the object itself.
void RegisterEncodedDataMembers(ScriptableClass& table);
// Items of this collection are plain numbers, not objects.
void RegisterErrorStatusesMembers(ScriptableClass& table);
void RegisterExtendedKeyUsageMembers(ScriptableClass& table);
void RegisterExtensionMembers(ScriptableClass& table);
void RegisterExtensionsMembers(ScriptableClass& table);
void RegisterKeyUsageMembers(ScriptableClass& table);
void RegisterPrivateKeyUsageValidatorMembers(ScriptableClass& table);
void RegisterPublicKeyMembers(ScriptableClass& table);
void RegisterStoreMembers(ScriptableClass& table);

}  // namespace Dedidav::PKI::CAdES
