// The script classes with which a page asks for a certificate and installs it.
#pragma once

#include "script/scriptable_object.h"

namespace Dedidav::PKI::Enroll {

extern ScriptableClass g_npClassAlternativeName;
extern ScriptableClass g_npClassAlternativeNames;
extern ScriptableClass g_npClassCertificatePolicies;
extern ScriptableClass g_npClassCertificatePolicy;
extern ScriptableClass g_npClassObjectId;
extern ScriptableClass g_npClassObjectIds;
extern ScriptableClass g_npClassPolicyQualifier;
extern ScriptableClass g_npClassPolicyQualifiers;
extern ScriptableClass g_npClassX500DistinguishedName;
extern ScriptableClass g_npClassX509CertificateRequestPkcs10;
extern ScriptableClass g_npClassX509Enrollment;
extern ScriptableClass g_npClassX509Extension;
extern ScriptableClass g_npClassX509ExtensionAlternativeNames;
extern ScriptableClass g_npClassX509ExtensionCertificatePolicies;
extern ScriptableClass g_npClassX509ExtensionEnhancedKeyUsage;
extern ScriptableClass g_npClassX509ExtensionIdentificationKind;
extern ScriptableClass g_npClassX509ExtensionKeyUsage;
extern ScriptableClass g_npClassX509ExtensionSubjectSignTool;
extern ScriptableClass g_npClassX509ExtensionTemplate;
extern ScriptableClass g_npClassX509Extensions;
extern ScriptableClass g_npClassX509NameValuePair;
extern ScriptableClass g_npClassX509NameValuePairs;
extern ScriptableClass g_npClassX509PrivateKey;

void RegisterAlternativeNameMembers();
void RegisterAlternativeNamesMembers();
void RegisterCertificatePoliciesMembers();
void RegisterCertificatePolicyMembers();
void RegisterObjectIdMembers();
void RegisterObjectIdsMembers();
void RegisterPolicyQualifierMembers();
void RegisterPolicyQualifiersMembers();
void RegisterX500DistinguishedNameMembers();
void RegisterX509CertificateRequestPkcs10Members();
void RegisterX509EnrollmentMembers();
void RegisterX509ExtensionMembers();
void RegisterX509ExtensionAlternativeNamesMembers();
void RegisterX509ExtensionCertificatePoliciesMembers();
void RegisterX509ExtensionEnhancedKeyUsageMembers();
void RegisterX509ExtensionIdentificationKindMembers();
void RegisterX509ExtensionKeyUsageMembers();
void RegisterX509ExtensionSubjectSignToolMembers();
void RegisterX509ExtensionTemplateMembers();
void RegisterX509ExtensionsMembers();
void RegisterX509NameValuePairMembers();
void RegisterX509NameValuePairsMembers();
void RegisterX509PrivateKeyMembers();

}  // namespace Dedidav::PKI::Enroll
