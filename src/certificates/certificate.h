// The certificate object: the form in which every other object takes and hands out a certificate.
#pragma once

#include <memory>

#include "certificates/store_open_params.h"
#include "support/cert_context.h"
#include "support/collection.h"
#include "support/encoding.h"

namespace Dedidav::PKI::CAdES {

class CPPCadesNVBasicConstraintsObject;
class CPPCadesNVCertificateStatusObject;
class CPPCadesNVExtendedKeyUsageObject;
class CPPCadesNVExtensionObject;
class CPPCadesNVKeyUsageObject;
class CPPCadesNVPrivateKeyObject;
class CPPCadesNVPublicKeyObject;
class CPPCadesStoreObject;

// While the object is empty, whatever reads the certificate gives kInvalidState.
class CPPCadesNVCertificateObject {
 public:
  using ExtensionList = CPPCadesCollection<CPPCadesNVExtensionObject>;

  CPPCadesNVCertificateObject() = default;
  explicit CPPCadesNVCertificateObject(ATL2::CCertContext context, StoreOpenParams source = {})
      : context_(std::move(context)), source_(std::move(source)) {}

  // Empty when the object is.
  const ATL2::CCertContext& GetContext() const { return context_; }

  // The context; throws when there is none.
  const ATL2::CCertContext& CheckInitialized() const;

  // Builds the chain anew, without revocation checks, and keeps it until the next call. Throws.
  PCCERT_CHAIN_CONTEXT RefreshChain();

  // Takes Base64, PEM or DER. A failure leaves the object empty.
  HRESULT Import(ByteView data);
  HRESULT Export(EncodingType encoding, WString* text) const;

  HRESULT get_SubjectName(WString* name) const;
  HRESULT get_IssuerName(WString* name) const;
  HRESULT GetInfo(int type, WString* info) const;
  HRESULT get_SerialNumber(std::string* hex) const;
  HRESULT get_Thumbprint(std::string* hex) const;
  HRESULT get_Version(int* version) const;
  HRESULT get_ValidFromDate(CDateTime* time) const;
  HRESULT get_ValidToDate(CDateTime* time) const;

  // A bound that the certificate does not state gives CRYPT_E_NOT_FOUND.
  HRESULT get_PrivateKeyUsagePeriodFrom(CDateTime* time) const;
  HRESULT get_PrivateKeyUsagePeriodTo(CDateTime* time) const;

  // Whether the certificate is linked to a key. The key itself is not opened.
  HRESULT HasPrivateKey(bool* linked) const;

  // Silently searches the user's containers for the key, and links the certificate to it.
  HRESULT FindPrivateKey();

  // The mark is read and written in the system store that the certificate came from.
  HRESULT get_Archived(bool* archived) const;
  HRESULT put_Archived(bool archived);

  // IsValid looks for issuers and CRLs in whatever `store` holds at that time, too.
  HRESULT AdditionalStore(const std::shared_ptr<CPPCadesStoreObject>& store);

  // Validates the certificate as of now. Every call refreshes and gives the same status object.
  HRESULT IsValid(std::shared_ptr<CPPCadesNVCertificateStatusObject>* status);

  // A view is built at the first request, and shared from then on.
  HRESULT ExtendedKeyUsage(std::shared_ptr<CPPCadesNVExtendedKeyUsageObject>* view);
  HRESULT KeyUsage(std::shared_ptr<CPPCadesNVKeyUsageObject>* view);
  HRESULT BasicConstraints(std::shared_ptr<CPPCadesNVBasicConstraintsObject>* view);
  HRESULT PublicKey(std::shared_ptr<CPPCadesNVPublicKeyObject>* view);
  HRESULT get_PrivateKey(std::shared_ptr<CPPCadesNVPrivateKeyObject>* view);
  HRESULT Extensions(std::shared_ptr<ExtensionList>* view);

 private:
  // All that was derived from the context, and must go with it.
  struct Derived {
    ATL2::CCertChainContext chain;
    std::shared_ptr<CPPCadesNVExtendedKeyUsageObject> extendedKeyUsage;
    std::shared_ptr<CPPCadesNVKeyUsageObject> keyUsage;
    std::shared_ptr<CPPCadesNVBasicConstraintsObject> basicConstraints;
    std::shared_ptr<CPPCadesNVPublicKeyObject> publicKey;
    std::shared_ptr<CPPCadesNVPrivateKeyObject> privateKey;
    std::shared_ptr<ExtensionList> extensions;
  };

  const CERT_INFO& info() const { return *CheckInitialized()->pCertInfo; }
  ATL2::CCertContext FindInSourceStore() const;

  template <class View, class Builder>
  HRESULT ShareView(std::shared_ptr<View>& kept, Builder build, std::shared_ptr<View>* view);

  ATL2::CCertContext context_;
  StoreOpenParams source_;
  Derived derived_;
  std::shared_ptr<CPPCadesNVCertificateStatusObject> status_;
  std::shared_ptr<CPPCadesStoreObject> additionalStore_;
};

}  // namespace Dedidav::PKI::CAdES
