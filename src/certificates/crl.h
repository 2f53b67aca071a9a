// Certificate revocation lists.
#pragma once

#include <memory>
#include <vector>

#include "support/cert_store.h"
#include "support/encoding.h"

namespace Dedidav::PKI::CAdES {

// While the object is empty, everything but Import gives kInvalidState.
class CPPCadesNVCRLObject {
 public:
  CPPCadesNVCRLObject() = default;
  explicit CPPCadesNVCRLObject(CrlHandle crl) : crl_(std::move(crl)) {}

  // The context, which stays the object's; throws when there is none.
  PCCRL_CONTEXT CheckInitialized() const;

  // Takes Base64, PEM or DER. A failure leaves the object empty.
  HRESULT Import(ByteView data);
  HRESULT Export(EncodingType encoding, WString* text) const;

  HRESULT get_IssuerName(WString* name) const;
  HRESULT get_ThisUpdate(CDateTime* time) const;
  HRESULT get_NextUpdate(CDateTime* time) const;
  HRESULT get_Thumbprint(std::string* hex) const;

  // These come from the authorityKeyIdentifier and nextPublish extensions, and give
  // CRYPT_E_NOT_FOUND without them.
  HRESULT get_AuthKeyID(std::string* hex) const;
  HRESULT get_CRLNextPublish(CDateTime* time) const;

 private:
  const CRL_INFO& info() const { return *CheckInitialized()->pCrlInfo; }

  CrlHandle crl_;
};

// The CRLs that a store held at one moment, counted from 1.
class CPPCadesNVCRLsObject {
 public:
  explicit CPPCadesNVCRLsObject(const ATL2::CCertStore& store);

  HRESULT get_Count(int* count) const;

  // Index 0 gives E_INVALIDARG, any other outside the collection CRYPT_E_NOT_FOUND.
  HRESULT get_Item(int index, std::shared_ptr<CPPCadesNVCRLObject>* crl) const;

 private:
  std::vector<CrlHandle> crls_;
};

}  // namespace Dedidav::PKI::CAdES
