#include "enrollment/certificate_policy.h"
#include "enrollment/script/classes.h"
#include "enrollment/script/collection.h"

namespace Dedidav::PKI::Enroll {

using CertificatePolicyWrapper = ScriptableWrapper<CPPEnrollCertificatePolicy>;
using PolicyQualifierWrapper = ScriptableWrapper<CPPEnrollPolicyQualifier>;

ScriptableClass g_npClassCertificatePolicy;
ScriptableClass g_npClassCertificatePolicies;
ScriptableClass g_npClassPolicyQualifier;
ScriptableClass g_npClassPolicyQualifiers;

void RegisterCertificatePolicyMembers() {
  using Policy = CPPEnrollCertificatePolicy;
  Members<CertificatePolicyWrapper>(g_npClassCertificatePolicy)
      .Method<&Policy::Initialize>("Initialize")
      .ReadOnly<&Policy::get_ObjectId>("ObjectId")
      .ReadOnly<&Policy::get_PolicyQualifiers>("PolicyQualifiers");
}

void RegisterCertificatePoliciesMembers() {
  RegisterFillableCollection<CPPEnrollCertificatePolicies>(g_npClassCertificatePolicies);
}

void RegisterPolicyQualifierMembers() {
  using Qualifier = CPPEnrollPolicyQualifier;
  Members<PolicyQualifierWrapper>(g_npClassPolicyQualifier)
      .Method<&Qualifier::InitializeEncode>("InitializeEncode")
      .Method<&Qualifier::get_RawData>("RawData")
      .ReadOnly<&Qualifier::get_ObjectId>("ObjectId")
      .ReadOnly<&Qualifier::get_Qualifier>("Qualifier")
      .ReadOnly<&Qualifier::get_Type>("Type");
}

void RegisterPolicyQualifiersMembers() {
  RegisterFillableCollection<CPPEnrollPolicyQualifiers>(g_npClassPolicyQualifiers);
}

}  // namespace Dedidav::PKI::Enroll
