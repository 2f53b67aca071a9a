#pragma once

#include <memory>

#include "certificates/encoded_data.h"
#include "keys/oid.h"

namespace Dedidav::PKI::CAdES {

// The public key of a certificate or of a key container.
class CPPCadesNVPublicKeyObject {
 public:
  // `length` is in bits.
  CPPCadesNVPublicKeyObject(const CERT_PUBLIC_KEY_INFO& key, DWORD length);

  // The OID is read-only.
  HRESULT get_Algorithm(std::shared_ptr<CPPCadesNVOIDObject>* algorithm) const;
  HRESULT get_Length(DWORD* length) const;
  HRESULT get_EncodedKey(std::shared_ptr<CPPCadesNVEncodedDataObject>* key) const;
  HRESULT get_EncodedParameters(std::shared_ptr<CPPCadesNVEncodedDataObject>* parameters) const;

 private:
  DWORD length_;
  std::shared_ptr<CPPCadesNVEncodedDataObject> key_;
  std::shared_ptr<CPPCadesNVEncodedDataObject> parameters_;
  std::shared_ptr<CPPCadesNVOIDObject> algorithm_;
};

}  // namespace Dedidav::PKI::CAdES
