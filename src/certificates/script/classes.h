// The script classes of certificates, CRLs and their stores.
#pragma once

#include "script/scriptable_object.h"

namespace Dedidav::PKI::CAdES {

extern ScriptableClass g_npClassBasicConstraints;
extern ScriptableClass g_npClassBlobs;
extern ScriptableClass g_npClassCertificate;
extern ScriptableClass g_npClassCertificates;
extern ScriptableClass g_npClassCertificateStatus;
extern ScriptableClass g_npClassCRL;
extern ScriptableClass g_npClassCRLs;
extern ScriptableClass g_npClassEKU;
extern ScriptableClass g_npClassEKUs;
extern ScriptableClass g_npClassEncodedData;
extern ScriptableClass g_npClassErrorStatuses;
extern ScriptableClass g_npClassExtendedKeyUsage;
extern ScriptableClass g_npClassExtension;
extern ScriptableClass g_npClassExtensions;
extern ScriptableClass g_npClassKeyUsage;
extern ScriptableClass g_npClassPrivateKeyUsageValidator;
extern ScriptableClass g_npClassPublicKey;
extern ScriptableClass g_npClassStore;

void RegisterBasicConstraintsMembers();
void RegisterBlobsMembers();
void RegisterCertificateMembers();
void RegisterCertificatesMembers();
void RegisterCertificateStatusMembers();
void RegisterCRLMembers();
void RegisterCRLsMembers();
void RegisterEKUMembers();
void RegisterEKUsMembers();
void RegisterEncodedDataMembers();
void RegisterErrorStatusesMembers();
void RegisterExtendedKeyUsageMembers();
void RegisterExtensionMembers();
void RegisterExtensionsMembers();
void RegisterKeyUsageMembers();
void RegisterPrivateKeyUsageValidatorMembers();
void RegisterPublicKeyMembers();
void RegisterStoreMembers();

}  // namespace Dedidav::PKI::CAdES
