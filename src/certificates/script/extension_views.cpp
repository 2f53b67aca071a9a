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

ScriptableClass g_npClassKeyUsage;
ScriptableClass g_npClassExtendedKeyUsage;
ScriptableClass g_npClassEKUs;
ScriptableClass g_npClassEKU;
ScriptableClass g_npClassBasicConstraints;

void RegisterKeyUsageMembers() {
  using Usage = CPPCadesNVKeyUsageObject;
  using enum KeyUsageBit;
  Members<KeyUsageWrapper>(g_npClassKeyUsage)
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

void RegisterExtendedKeyUsageMembers() {
  using Usage = CPPCadesNVExtendedKeyUsageObject;
  Members<ExtendedKeyUsageWrapper>(g_npClassExtendedKeyUsage)
      .ReadOnly<&Usage::get_EKUs>("EKUs")
      .ReadOnly<&Usage::get_IsPresent>("IsPresent")
      .ReadOnly<&Usage::get_IsCritical>("IsCritical");
}

void RegisterEKUsMembers() {
  Members<EKUsWrapper>(g_npClassEKUs)
      .Method<&EKUs::get_Item>("Item")
      .ReadOnly<&EKUs::get_Count>("Count");
}

void RegisterEKUMembers() {
  Members<EKUWrapper>(g_npClassEKU)
      .ReadOnly<&CPPCadesNVEKUObject::get_Name>("Name")
      .ReadOnly<&CPPCadesNVEKUObject::get_OID>("OID");
}

void RegisterBasicConstraintsMembers() {
  using Constraints = CPPCadesNVBasicConstraintsObject;
  Members<BasicConstraintsWrapper>(g_npClassBasicConstraints)
      .ReadOnly<&Constraints::get_IsPresent>("IsPresent")
      .ReadOnly<&Constraints::get_IsCritical>("IsCritical")
      .ReadOnly<&Constraints::get_IsCertificateAuthority>("IsCertificateAuthority")
      .ReadOnly<&Constraints::get_IsPathLenConstraintPresent>("IsPathLenConstraintPresent")
      .ReadOnly<&Constraints::get_PathLenConstraint>("PathLenConstraint");
}

}  // namespace Dedidav::PKI::CAdES
