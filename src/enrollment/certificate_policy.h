// Certificate policies and their qualifiers (RFC 5280, 4.2.1.4).
#pragma once

#include "enrollment/extension.h"

namespace Dedidav::PKI::Enroll {

enum class PolicyQualifierType : int { kNone = 0, kUrl = 1, kUserNotice = 2 };

// The address of a practice statement, or a notice to be shown to those who rely on a certificate.
class CPPEnrollPolicyQualifier {
 public:
  HRESULT InitializeEncode(const WString& text, PolicyQualifierType type);

  HRESULT get_ObjectId(ObjectIdPtr* objectId) const;
  HRESULT get_Qualifier(WString* text) const;
  HRESULT get_Type(PolicyQualifierType* type) const;
  HRESULT get_RawData(DWORD, WString*) const { return E_NOTIMPL; }

  Bytes Encode() const;

 private:
  ObjectIdPtr objectId_;
  WString qualifier_;
  PolicyQualifierType type_ = PolicyQualifierType::kNone;
};

using CPPEnrollPolicyQualifiers = CPPEnrollCollection<CPPEnrollPolicyQualifier>;

class CPPEnrollCertificatePolicy {
 public:
  HRESULT Initialize(const ObjectIdPtr& objectId);

  HRESULT get_ObjectId(ObjectIdPtr* objectId) const;
  HRESULT get_PolicyQualifiers(std::shared_ptr<CPPEnrollPolicyQualifiers>* qualifiers) const;

 private:
  std::shared_ptr<CPPEnrollPolicyQualifiers> policyQualifiers_;
  ObjectIdPtr objectId_;
};

using CPPEnrollCertificatePolicies = CPPEnrollCollection<CPPEnrollCertificatePolicy>;

class CPPEnrollX509ExtensionCertificatePolicies : public CPPEnrollX509Extension {
 public:
  CPPEnrollX509ExtensionCertificatePolicies() : CPPEnrollX509Extension(szOID_CERT_POLICIES) {}

  HRESULT InitializeEncode(const std::shared_ptr<CPPEnrollCertificatePolicies>& policies);
};

}  // namespace Dedidav::PKI::Enroll
