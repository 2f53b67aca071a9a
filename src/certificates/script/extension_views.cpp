/*
 * Lists what pages can read on the decoded key usage, extended key usage and basic constraints of
 * a certificate. The three views share IsPresent and IsCritical, which they inherit from one base,
 * and add properties of their own. Pages can change none of them.
 */
#include "certificates/extension_views.h"
#include "certificates/script/classes.h"
#include "script/binding.h"

namespace Dedidav::PKI::CAdES {

using EKUs = CPPCadesNVExtendedKeyUsageObject::EKUs;

using KeyUsageWrapper = ScriptableWrapper<CPPCadesNVKeyUsageObject>;
using ExtendedKeyUsageWrapper = ScriptableWrapper<CPPCadesNVExtendedKeyUsageObject>;
using EKUsWrapper = CollectionWrapper<EKUs>;
using EKUWrapper = ScriptableWrapper<CPPCadesNVEKUObject>;
using BasicConstraintsWrapper = ScriptableWrapper<CPPCadesNVBasicConstraintsObject>;

void RegisterKeyUsageMembers(ScriptableClass& table) {
  using Usage = CPPCadesNVKeyUsageObject;
  using enum KeyUsageBit;
  // Each flag gets its own instance of get_IsEnabled, with the bit fixed at compile time. With
  // digitalSignature (0x80) and keyCertSign (0x04) set, the bits are 0x84, and only those two
  // properties give 1. Without the extension all nine give 0, so IsPresent tells that case from
  // flags that are clear.
  Members<KeyUsageWrapper>(table)
      .ReadOnly<&Usage::get_IsPresent>("IsPresent")
      .ReadOnly<&Usage::get_IsCritical>("IsCritical")
      .ReadOnly<&Usage::get_IsEnabled<kDigitalSignature>>("IsDigitalSignatureEnabled")
      .ReadOnly<&Usage::get_IsEnabled<kNonRepudiation>>("IsNonRepudiationEnabled")
      .ReadOnly<&Usage::get_IsEnabled<kKeyEncipherment>>("IsKeyEnciphermentEnabled")
      .ReadOnly<&Usage::get_IsEnabled<kDataEncipherment>>("IsDataEnciphermentEnabled")
      .ReadOnly<&Usage::get_IsEnabled<kKeyAgreement>>("IsKeyAgreementEnabled")
      .ReadOnly<&Usage::get_IsEnabled<kKeyCertSign>>("IsKeyCertSignEnabled")
      .ReadOnly<&Usage::get_IsEnabled<kCrlSign>>("IsCRLSignEnabled")
      .ReadOnly<&Usage::get_IsEnabled<kEncipherOnly>>("IsEncipherOnlyEnabled")
      .ReadOnly<&Usage::get_IsEnabled<kDecipherOnly>>("IsDecipherOnlyEnabled");
}

void RegisterExtendedKeyUsageMembers(ScriptableClass& table) {
  using Usage = CPPCadesNVExtendedKeyUsageObject;
  // EKUs is a collection object, whose members are registered by the next function.
  Members<ExtendedKeyUsageWrapper>(table)
      .ReadOnly<&Usage::get_EKUs>("EKUs")
      .ReadOnly<&Usage::get_IsPresent>("IsPresent")
      .ReadOnly<&Usage::get_IsCritical>("IsCritical");
}

void RegisterEKUsMembers(ScriptableClass& table) {
  Members<EKUsWrapper>(table).Method<&EKUs::get_Item>("Item").ReadOnly<&EKUs::get_Count>("Count");
}

void RegisterEKUMembers(ScriptableClass& table) {
  // Name is a number, and OID tells apart the usages for which it is 0.
  Members<EKUWrapper>(table)
      .ReadOnly<&CPPCadesNVEKUObject::get_Name>("Name")
      .ReadOnly<&CPPCadesNVEKUObject::get_OID>("OID");
}

void RegisterBasicConstraintsMembers(ScriptableClass& table) {
  using Constraints = CPPCadesNVBasicConstraintsObject;
  // PathLenConstraint has a meaning only while IsPathLenConstraintPresent is 1; a limit of 0 is a
  // real limit and not a missing one.
  Members<BasicConstraintsWrapper>(table)
      .ReadOnly<&Constraints::get_IsPresent>("IsPresent")
      .ReadOnly<&Constraints::get_IsCritical>("IsCritical")
      .ReadOnly<&Constraints::get_IsCertificateAuthority>("IsCertificateAuthority")
      .ReadOnly<&Constraints::get_IsPathLenConstraintPresent>("IsPathLenConstraintPresent")
      .ReadOnly<&Constraints::get_PathLenConstraint>("PathLenConstraint");
}

}  // namespace Dedidav::PKI::CAdES
