#pragma once

#include <memory>
#include <optional>
#include <string>

#include "certificates/encoded_blobs.h"
#include "keys/protected_pin.h"
#include "messages/attributes.h"
#include "messages/signature_status.h"
#include "support/cert_context.h"

namespace Dedidav::PKI::CAdES {

class CPPCadesNVCertificateObject;
class CPPCadesNVCertificatesObject;

// Which certificates go into a message. A page may give any other number, which signing refuses.
enum class CertificateInclusion : int {
  kChainExceptRoot = 0,
  kWholeChain = 1,
  kEndEntityOnly = 2,
  kNone = 256,
};

// One signer: what a page gives to a signing operation, or what was read from a signature.
class CPPCadesNVSignerObject {
 public:
  using Attributes = CPPCadesNVAttributesObject;

  HRESULT get_Certificate(std::shared_ptr<CPPCadesNVCertificateObject>* certificate) const;
  HRESULT put_Certificate(const std::shared_ptr<CPPCadesNVCertificateObject>& certificate);

  HRESULT get_TSAAddress(WString* address) const;
  HRESULT put_TSAAddress(const WString& address);
  HRESULT AdditionalTSAAddress(const WString& address);

  HRESULT get_Options(CertificateInclusion* options) const;
  HRESULT put_Options(CertificateInclusion options);

  HRESULT get_CheckCertificate(bool* check) const;
  HRESULT put_CheckCertificate(bool check);

  HRESULT put_KeyPin(std::string_view pin);

  HRESULT get_AuthenticatedAttributes2(std::shared_ptr<Attributes>* attributes) const;
  HRESULT get_UnauthenticatedAttributes(std::shared_ptr<Attributes>* attributes) const;
  HRESULT get_CRLs(std::shared_ptr<EncodedBlobs>* crls) const;
  HRESULT get_OCSPResponses(std::shared_ptr<EncodedBlobs>* responses) const;
  HRESULT get_SignatureStatus(std::shared_ptr<CPPCadesSignatureStatusObject>* status) const;

  // Only a signer read from a signature has times.
  HRESULT get_SigningTime(CDateTime* time) const;
  HRESULT get_SignatureTimeStampTime(CDateTime* time) const;

  // The rest serves the operations that sign and verify, and throws.

  // kInvalidState when there is no certificate, or its object holds nothing.
  CPPCadesNVCertificateObject& certificate() const;
  const ATL2::CCertContext& context() const;

  const Attributes& signedAttributes() const { return *signedAttributes_; }
  const Attributes& unsignedAttributes() const { return *unsignedAttributes_; }
  CertificateInclusion options() const { return options_; }
  bool checksCertificate() const { return checkCertificate_; }
  const WString& tsaAddress() const { return tsaAddress_; }

  // Each is led by the separator of the message library, so that they can follow the first.
  const WString& GetAdditionalTSAAddresses() const { return additionalTsaAddresses_; }

  // Comes before every signing. Gives the key the signer's PIN, if there is one, once in the life
  // of the signer; the libraries then reach the key through the certificate.
  void AcquirePrivateKey();

  // The hash that goes with the certificate's key.
  std::string GetHashAlgorithmOid() const;

  // `certificates` are those that the message carries, in any of its parts.
  void InitFromMessage(HCRYPTMSG message, DWORD index,
                       const CPPCadesNVCertificatesObject& certificates);

  void SetSignatureStatus(bool valid) { status_->put_IsValid(valid); }
  // Makes it a signer read from a signature, which has these times or none.
  void SetTimes(const std::optional<FILETIME>& signingTime,
                const std::optional<FILETIME>& signatureTimeStampTime);

 private:
  HRESULT GetTime(const std::optional<FILETIME>& kept, CDateTime* time) const;

  std::shared_ptr<CPPCadesNVCertificateObject> certificate_;
  std::shared_ptr<Attributes> signedAttributes_ = std::make_shared<Attributes>();
  std::shared_ptr<Attributes> unsignedAttributes_ = std::make_shared<Attributes>();

  // How to sign.
  CertificateInclusion options_ = CertificateInclusion::kChainExceptRoot;
  bool checkCertificate_ = false;
  WString tsaAddress_;
  WString additionalTsaAddresses_;
  CProtectedPin keyPin_;
  CCryptProv unlockedKey_;  // has the PIN, which the provider forgets when this is closed

  // What a signature says.
  bool fromMessage_ = false;
  std::shared_ptr<EncodedBlobs> crls_ = std::make_shared<EncodedBlobs>();
  std::shared_ptr<EncodedBlobs> ocspResponses_ = std::make_shared<EncodedBlobs>();
  std::shared_ptr<CPPCadesSignatureStatusObject> status_ =
      std::make_shared<CPPCadesSignatureStatusObject>();
  std::optional<FILETIME> signingTime_;
  std::optional<FILETIME> signatureTimeStampTime_;
};

// The signers of a message or of an XML document.
using Signers = CPPCadesCollection<CPPCadesNVSignerObject>;

}  // namespace Dedidav::PKI::CAdES
