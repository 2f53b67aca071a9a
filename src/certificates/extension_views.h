// The extensions that a certificate shows decoded. A view's constructor throws when its extension
// is damaged. The flags are BOOL, since pages get them as the numbers 0 and 1.
#pragma once

#include <memory>
#include <string>

#include "support/cert_context.h"
#include "support/collection.h"

namespace Dedidav::PKI::CAdES {

class ExtensionView {
 public:
  HRESULT get_IsPresent(BOOL* present) const;
  HRESULT get_IsCritical(BOOL* critical) const;

 protected:
  ExtensionView(const ATL2::CCertContext& certificate, LPCSTR oid);
  bool present() const { return present_; }

 private:
  bool present_ = false;
  bool critical_ = false;
};

// KeyUsage flags as CryptoAPI numbers them: the first octet of the BIT STRING is the low byte.
enum class KeyUsageBit : int {
  kDigitalSignature = CERT_DIGITAL_SIGNATURE_KEY_USAGE,
  kNonRepudiation = CERT_NON_REPUDIATION_KEY_USAGE,
  kKeyEncipherment = CERT_KEY_ENCIPHERMENT_KEY_USAGE,
  kDataEncipherment = CERT_DATA_ENCIPHERMENT_KEY_USAGE,
  kKeyAgreement = CERT_KEY_AGREEMENT_KEY_USAGE,
  kKeyCertSign = CERT_KEY_CERT_SIGN_KEY_USAGE,
  kCrlSign = CERT_CRL_SIGN_KEY_USAGE,
  kEncipherOnly = CERT_ENCIPHER_ONLY_KEY_USAGE,
  kDecipherOnly = CERT_DECIPHER_ONLY_KEY_USAGE << 8,
};

bool IsKeyUsageBit(int number);

class CPPCadesNVKeyUsageObject : public ExtensionView {
 public:
  explicit CPPCadesNVKeyUsageObject(const ATL2::CCertContext& certificate);

  // False for every bit when there is no extension.
  bool Allows(KeyUsageBit bit) const { return (bits_ & static_cast<int>(bit)) != 0; }

  template <KeyUsageBit kBit>
  HRESULT get_IsEnabled(BOOL* enabled) const {
    *enabled = Allows(kBit);
    return S_OK;
  }

 private:
  int bits_ = 0;
};

// One extended key usage.
class CPPCadesNVEKUObject {
 public:
  explicit CPPCadesNVEKUObject(std::string oid) : oid_(std::move(oid)) {}

  // The number by which pages know a few common usages; 0 for the others.
  HRESULT get_Name(int* name) const;
  HRESULT get_OID(std::string* oid) const;

 private:
  std::string oid_;
};

class CPPCadesNVExtendedKeyUsageObject : public ExtensionView {
 public:
  using EKUs = CPPCadesCollection<CPPCadesNVEKUObject>;

  explicit CPPCadesNVExtendedKeyUsageObject(const ATL2::CCertContext& certificate);

  HRESULT get_EKUs(std::shared_ptr<EKUs>* usages) const;

 private:
  std::shared_ptr<EKUs> usages_ = std::make_shared<EKUs>();
};

class CPPCadesNVBasicConstraintsObject : public ExtensionView {
 public:
  explicit CPPCadesNVBasicConstraintsObject(const ATL2::CCertContext& certificate);

  HRESULT get_IsCertificateAuthority(BOOL* authority) const;
  HRESULT get_IsPathLenConstraintPresent(BOOL* limited) const;
  HRESULT get_PathLenConstraint(DWORD* limit) const;

 private:
  CERT_BASIC_CONSTRAINTS2_INFO constraints_{};
};

}  // namespace Dedidav::PKI::CAdES
