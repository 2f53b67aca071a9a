// The certificates collection.
#pragma once

#include <memory>
#include <vector>

#include "certificates/certificate.h"
#include "certificates/certificate_search.h"
#include "support/cert_store.h"

namespace Dedidav::PKI::CAdES {

// Certificates in a memory store of their own, counted from 1. What it hands out are copies.
class CPPCadesNVCertificatesObject {
 public:
  // An empty collection. `source` is the store that its certificates will have come from.
  explicit CPPCadesNVCertificatesObject(StoreOpenParams source = {});

  // The store is shared, not copied. Change it through the collection only.
  void SetStore(ATL2::CCertStore store);
  const ATL2::CCertStore& GetStore() const { return store_; }

  // Add keeps one copy of a certificate, AddAlways as many as it is given.
  HRESULT Add(PCCERT_CONTEXT certificate);
  HRESULT AddAlways(PCCERT_CONTEXT certificate);
  HRESULT Clear();

  HRESULT get_Count(int* count) const;

  // Index 0 gives E_INVALIDARG, any other outside the collection CRYPT_E_NOT_FOUND.
  HRESULT get_Item(int index, std::shared_ptr<CPPCadesNVCertificateObject>* certificate) const;

  HRESULT Find(FindType type, const FindCriteria& criteria, bool validOnly,
               std::shared_ptr<CPPCadesNVCertificatesObject>* found) const;

 private:
  HRESULT Insert(PCCERT_CONTEXT certificate, DWORD disposition);
  const std::vector<ATL2::CCertContext>& Index() const;

  StoreOpenParams source_;
  ATL2::CCertStore store_;

  // A store can only be walked from its start, while pages ask for Count and Item in loops.
  mutable std::optional<std::vector<ATL2::CCertContext>> index_;
};

}  // namespace Dedidav::PKI::CAdES
