#pragma once

#include <memory>

#include "certificates/encoded_data.h"
#include "keys/oid.h"

namespace Dedidav::PKI::CAdES {

// One extension of a certificate, undecoded. A page can write to its OID; while that is empty, the
// getters give kInvalidState.
class CPPCadesNVExtensionObject {
 public:
  explicit CPPCadesNVExtensionObject(const CERT_EXTENSION& extension)
      : oid_(std::make_shared<CPPCadesNVOIDObject>(extension.pszObjId)),
        value_(std::make_shared<CPPCadesNVEncodedDataObject>(AsBytes(extension.Value))),
        critical_(extension.fCritical != FALSE) {}

  HRESULT get_OID(std::shared_ptr<CPPCadesNVOIDObject>* oid) const { return Give(oid_, oid); }
  HRESULT get_IsCritical(BOOL* critical) const { return Give(critical_, critical); }
  HRESULT get_EncodedData(std::shared_ptr<CPPCadesNVEncodedDataObject>* value) const {
    return Give(value_, value);
  }

 private:
  template <class T>
  HRESULT Give(const T& member, T* result) const {
    if (oid_->value().empty()) return kInvalidState;
    *result = member;
    return S_OK;
  }

  std::shared_ptr<CPPCadesNVOIDObject> oid_;
  std::shared_ptr<CPPCadesNVEncodedDataObject> value_;
  BOOL critical_;
};

}  // namespace Dedidav::PKI::CAdES
