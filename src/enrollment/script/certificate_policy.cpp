/*
 * Sets out which members certificate policies and their qualifiers show to script. The single
 * objects list theirs one by one, while both collections get theirs from the same helper, so a
 * change to that helper affects them together.
 */
#include "enrollment/certificate_policy.h"
#include "enrollment/script/classes.h"
#include "enrollment/script/collection.h"

namespace Dedidav::PKI::Enroll {

using CertificatePolicyWrapper = ScriptableWrapper<CPPEnrollCertificatePolicy>;
using PolicyQualifierWrapper = ScriptableWrapper<CPPEnrollPolicyQualifier>;

void RegisterCertificatePolicyMembers(ScriptableClass& table) {
  using Policy = CPPEnrollCertificatePolicy;
  Members<CertificatePolicyWrapper>(table)
      .Method<&Policy::Initialize>("Initialize")
      .ReadOnly<&Policy::get_ObjectId>("ObjectId")
      .ReadOnly<&Policy::get_PolicyQualifiers>("PolicyQualifiers");
}

void RegisterCertificatePoliciesMembers(ScriptableClass& table) {
  RegisterFillableCollection<CPPEnrollCertificatePolicies>(table);
}

void RegisterPolicyQualifierMembers(ScriptableClass& table) {
  using Qualifier = CPPEnrollPolicyQualifier;
  // get_RawData is bound as a method, unlike the getters after it, so script has to call it and
  // cannot read it as a property.
  Members<PolicyQualifierWrapper>(table)
      .Method<&Qualifier::InitializeEncode>("InitializeEncode")
      .Method<&Qualifier::get_RawData>("RawData")
      .ReadOnly<&Qualifier::get_ObjectId>("ObjectId")
      .ReadOnly<&Qualifier::get_Qualifier>("Qualifier")
      .ReadOnly<&Qualifier::get_Type>("Type");
}

void RegisterPolicyQualifiersMembers(ScriptableClass& table) {
  RegisterFillableCollection<CPPEnrollPolicyQualifiers>(table);
}

}  // namespace Dedidav::PKI::Enroll
