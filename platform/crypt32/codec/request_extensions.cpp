// The values of the extensions that a request can ask for.

#include <bit>

#include "crypt32/codec/codecs.h"

namespace Dedidav::Platform {
namespace {

Bytes EncodeOid(LPSTR oid) { return Der::Oid(oid); }

// SEQUENCE { id OBJECT IDENTIFIER, value ANY OPTIONAL }
Bytes EncodeQualifier(const CERT_POLICY_QUALIFIER_INFO& qualifier) {
  return EncodeAlgorithm({qualifier.pszPolicyQualifierId, qualifier.Qualifier});
}

Bytes EncodeCapability(const CRYPT_SMIME_CAPABILITY& capability) {
  return EncodeAlgorithm({capability.pszObjId, capability.Parameters});
}

// PolicyInformation ::= SEQUENCE {
//   policyIdentifier OBJECT IDENTIFIER, policyQualifiers SEQUENCE OF PolicyQualifierInfo OPTIONAL }
Bytes EncodePolicy(const CERT_POLICY_INFO& policy) {
  const DWORD count = policy.cPolicyQualifier;
  return Der::Sequence(
      {Der::Oid(policy.pszPolicyIdentifier),
       count ? EncodeSequenceOf(count, policy.rgPolicyQualifier, EncodeQualifier) : Bytes()});
}

// otherName [0] IMPLICIT SEQUENCE { type-id OBJECT IDENTIFIER, value [0] EXPLICIT ANY }
// The other forms of a GeneralName are not made here.
Bytes EncodeGeneralName(const CERT_ALT_NAME_ENTRY& name) {
  Require(name.dwAltNameChoice == CERT_ALT_NAME_OTHER_NAME, E_INVALIDARG);
  const CERT_OTHER_NAME& other = *name.pOtherName;
  return Der::Encode(Der::Context(0), {Der::Oid(other.pszObjId),
                                       Der::Encode(Der::Context(0), AsBytes(other.Value))});
}

}  // namespace

// X.690, 11.2.2: a list of named bits ends with the last that is set.
Bytes EncodeKeyUsage(const CRYPT_BIT_BLOB& usage) {
  Bytes bits = UsedBits(usage);
  while (!bits.empty() && bits.back() == 0) bits.pop_back();
  return Der::BitString(bits, bits.empty() ? 0 : BYTE(std::countr_zero(bits.back())));
}

// ExtKeyUsageSyntax ::= SEQUENCE OF OBJECT IDENTIFIER
Bytes EncodeEnhancedKeyUsage(const CERT_ENHKEY_USAGE& usage) {
  return EncodeSequenceOf(usage.cUsageIdentifier, usage.rgpszUsageIdentifier, EncodeOid);
}

// CertificateTemplate ::= SEQUENCE {
//   templateID OBJECT IDENTIFIER, majorVersion INTEGER, minorVersion INTEGER OPTIONAL }
Bytes EncodeTemplate(const CERT_TEMPLATE_EXT& extension) {
  return Der::Sequence(
      {Der::Oid(extension.pszObjId), Der::Integer(extension.dwMajorVersion),
       extension.fMinorVersion ? Der::Integer(extension.dwMinorVersion) : Bytes()});
}

Bytes EncodeGeneralNames(const CERT_ALT_NAME_INFO& names) {
  return EncodeSequenceOf(names.cAltEntry, names.rgAltEntry, EncodeGeneralName);
}

Bytes EncodePolicies(const CERT_POLICIES_INFO& policies) {
  return EncodeSequenceOf(policies.cPolicyInfo, policies.rgPolicyInfo, EncodePolicy);
}

// UserNotice ::= SEQUENCE { noticeRef NoticeReference OPTIONAL, explicitText DisplayText OPTIONAL }
// Of the string types that a DisplayText can have, RFC 6818 prefers UTF8String.
Bytes EncodeUserNotice(const CERT_POLICY_QUALIFIER_USER_NOTICE& notice) {
  Require(!notice.pNoticeReference && notice.pszDisplayText, E_INVALIDARG);
  return Der::Sequence({EncodeText(Der::kUtf8String, notice.pszDisplayText)});
}

// RFC 8551, 2.5.2
Bytes EncodeSmimeCapabilities(const CRYPT_SMIME_CAPABILITIES& capabilities) {
  return EncodeSequenceOf(capabilities.cCapability, capabilities.rgCapability, EncodeCapability);
}

}  // namespace Dedidav::Platform
