// The script classes with which a page asks for a certificate and installs it.
#pragma once

#include "script/scriptable_object.h"

namespace Dedidav::PKI::Enroll {

// All these functions have the same signature: each is handed the table of one script class and
// adds that class's members to it. A new script class needs its own function, declared here.
void RegisterAlternativeNameMembers(ScriptableClass& table);
// The plural form is for the collection and takes its members from a shared helper, whereas the
// singular form above names them one by one.
void RegisterAlternativeNamesMembers(ScriptableClass& table);
void RegisterCertificatePoliciesMembers(ScriptableClass& table);
void RegisterCertificatePolicyMembers(ScriptableClass& table);
void RegisterObjectIdMembers(ScriptableClass& table);
void RegisterObjectIdsMembers(ScriptableClass& table);
void RegisterPolicyQualifierMembers(ScriptableClass& table);
void RegisterPolicyQualifiersMembers(ScriptableClass& table);
void RegisterX500DistinguishedNameMembers(ScriptableClass& table);
// The request class behind this table starts blank, so an Initialize call has to succeed before
// its properties can be read or set.
void RegisterX509CertificateRequestPkcs10Members(ScriptableClass& table);
void RegisterX509EnrollmentMembers(ScriptableClass& table);
void RegisterX509ExtensionMembers(ScriptableClass& table);
void RegisterX509ExtensionAlternativeNamesMembers(ScriptableClass& table);
void RegisterX509ExtensionCertificatePoliciesMembers(ScriptableClass& table);
void RegisterX509ExtensionEnhancedKeyUsageMembers(ScriptableClass& table);
void RegisterX509ExtensionIdentificationKindMembers(ScriptableClass& table);
void RegisterX509ExtensionKeyUsageMembers(ScriptableClass& table);
void RegisterX509ExtensionSubjectSignToolMembers(ScriptableClass& table);
void RegisterX509ExtensionTemplateMembers(ScriptableClass& table);
void RegisterX509ExtensionsMembers(ScriptableClass& table);
void RegisterX509NameValuePairMembers(ScriptableClass& table);
void RegisterX509NameValuePairsMembers(ScriptableClass& table);
void RegisterX509PrivateKeyMembers(ScriptableClass& table);

}  // namespace Dedidav::PKI::Enroll
