/*
 * Keeps the parts of a public key as objects that are built once, in the constructor, from the
 * key's structure. The getters hand out shared pointers to these same objects, so their callers
 * see one another's changes.
 */
#include "certificates/public_key.h"

namespace Dedidav::PKI::CAdES {

CPPCadesNVPublicKeyObject::CPPCadesNVPublicKeyObject(const CERT_PUBLIC_KEY_INFO& key, DWORD length)
    : length_(length),
      key_(std::make_shared<CPPCadesNVEncodedDataObject>(
          ByteView(key.PublicKey.pbData, key.PublicKey.cbData))),
      parameters_(std::make_shared<CPPCadesNVEncodedDataObject>(AsBytes(key.Algorithm.Parameters))),
      algorithm_(std::make_shared<CPPCadesNVOIDObject>(key.Algorithm.pszObjId)) {
  // get_Algorithm gives everybody this one object, so one holder could otherwise change the
  // algorithm for all.
  algorithm_->MakeReadOnly();
}

HRESULT CPPCadesNVPublicKeyObject::get_Algorithm(
    std::shared_ptr<CPPCadesNVOIDObject>* algorithm) const {
  *algorithm = algorithm_;
  return S_OK;
}

HRESULT CPPCadesNVPublicKeyObject::get_Length(DWORD* length) const {
  *length = length_;
  return S_OK;
}

HRESULT CPPCadesNVPublicKeyObject::get_EncodedKey(
    std::shared_ptr<CPPCadesNVEncodedDataObject>* key) const {
  *key = key_;
  return S_OK;
}

HRESULT CPPCadesNVPublicKeyObject::get_EncodedParameters(
    std::shared_ptr<CPPCadesNVEncodedDataObject>* parameters) const {
  *parameters = parameters_;
  return S_OK;
}

}  // namespace Dedidav::PKI::CAdES
