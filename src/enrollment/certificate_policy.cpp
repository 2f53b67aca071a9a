#include "enrollment/certificate_policy.h"

#include "support/encoding.h"

namespace Dedidav::PKI::Enroll {
namespace {

// The records of a list of policies, with the memory that they point to. Moving a vector leaves its
// elements where they are, so the outer vectors are free to grow.
class PolicyRecords {
 public:
  void Add(const CPPEnrollCertificatePolicy& policy) {
    using Policy = CPPEnrollCertificatePolicy;
    const LPSTR oid = Get(policy, &Policy::get_ObjectId)->GetValue();
    const auto qualifiers = Get(policy, &Policy::get_PolicyQualifiers);
    auto& records = qualifiers_.emplace_back();
    for (const auto& qualifier : qualifiers->items()) {
      records.push_back({Get(*qualifier, &CPPEnrollPolicyQualifier::get_ObjectId)->GetValue(),
                         AsBlob(encodedQualifiers_.emplace_back(qualifier->Encode()))});
    }
    policies_.push_back({oid, Size(records), records.data()});
  }

  CERT_POLICIES_INFO Info() { return {Size(policies_), policies_.data()}; }

 private:
  std::vector<CERT_POLICY_INFO> policies_;
  std::vector<std::vector<CERT_POLICY_QUALIFIER_INFO>> qualifiers_;
  std::vector<Bytes> encodedQualifiers_;
};

}  // namespace

HRESULT CPPEnrollPolicyQualifier::InitializeEncode(const WString& text, PolicyQualifierType type) {
  return Guard([&] {
    Require(!objectId_, kAlreadyInitialized);
    const bool isUrl = type == PolicyQualifierType::kUrl;
    Require(isUrl || type == PolicyQualifierType::kUserNotice, E_INVALIDARG);
    qualifier_ = text;
    objectId_ = MakeObjectId(isUrl ? szOID_PKIX_POLICY_QUALIFIER_CPS
                                   : szOID_PKIX_POLICY_QUALIFIER_USERNOTICE);
    type_ = type;
  });
}

HRESULT CPPEnrollPolicyQualifier::get_ObjectId(ObjectIdPtr* objectId) const {
  return GetIfSet(objectId_, objectId, OLE_E_BLANK);
}

HRESULT CPPEnrollPolicyQualifier::get_Qualifier(WString* text) const {
  return objectId_ ? Guard([&] { *text = qualifier_; }) : OLE_E_BLANK;
}

HRESULT CPPEnrollPolicyQualifier::get_Type(PolicyQualifierType* type) const {
  return GetIfSet(type_, type, OLE_E_BLANK);
}

Bytes CPPEnrollPolicyQualifier::Encode() const {
  if (type_ == PolicyQualifierType::kUrl) return EncodeString(CERT_RDN_IA5_STRING, qualifier_);
  const CERT_POLICY_QUALIFIER_USER_NOTICE notice{nullptr, const_cast<LPWSTR>(qualifier_.c_str())};
  return EncodeObject(X509_PKIX_POLICY_QUALIFIER_USERNOTICE, &notice);
}

HRESULT CPPEnrollCertificatePolicy::Initialize(const ObjectIdPtr& objectId) {
  return Guard([&] {
    Require(!objectId_, kAlreadyInitialized);
    policyQualifiers_ = std::make_shared<CPPEnrollPolicyQualifiers>();
    objectId_ = objectId;
  });
}

HRESULT CPPEnrollCertificatePolicy::get_ObjectId(ObjectIdPtr* objectId) const {
  return GetIfSet(objectId_, objectId);
}

HRESULT CPPEnrollCertificatePolicy::get_PolicyQualifiers(
    std::shared_ptr<CPPEnrollPolicyQualifiers>* qualifiers) const {
  return GetIfSet(policyQualifiers_, qualifiers);
}

HRESULT CPPEnrollX509ExtensionCertificatePolicies::InitializeEncode(
    const std::shared_ptr<CPPEnrollCertificatePolicies>& policies) {
  return Guard([&] {
    CheckNotEncoded();
    PolicyRecords records;
    for (const auto& policy : policies->items()) records.Add(*policy);
    const CERT_POLICIES_INFO info = records.Info();
    value_ = EncodeObject(X509_CERT_POLICIES, &info);
  });
}

}  // namespace Dedidav::PKI::Enroll
