#pragma once

#include "base/crypt_handles.h"
#include "certificates/certificate.h"
#include "certificates/public_key.h"
#include "support/collection.h"

namespace Dedidav::PKI::Enroll {

// One key pair of a container. It stays usable when the container's object is gone.
class CPPEnrollContainerKey {
 public:
  // Takes a reference of its own to the provider.
  CPPEnrollContainerKey(HCRYPTPROV provider, CCryptKey key, DWORD keySpec);

  HRESULT get_Type(DWORD* keySpec) const;
  HRESULT get_IsExportable(int* isExportable) const;
  HRESULT get_HasCertificate(int* hasCertificate) const;

  // A new object at each call.
  HRESULT get_Certificate(std::shared_ptr<CAdES::CPPCadesNVCertificateObject>* certificate) const;

  // CRYPT_E_NOT_FOUND for a key that never expires.
  HRESULT get_ExpirationTime(CDateTime* time) const;

  HRESULT get_PublicKey(std::shared_ptr<CAdES::CPPCadesNVPublicKeyObject>* publicKey);
  HRESULT get_KP_FP(std::string* fingerprint) const;
  HRESULT get_KP_ALGID(ALG_ID* algorithm) const;

 private:
  CCryptProv provider_;
  CCryptKey key_;
  DWORD keySpec_;
  std::shared_ptr<CAdES::CPPCadesNVPublicKeyObject> publicKey_;
};

using CPPEnrollContainerKeys = CPPEnrollCollection<CPPEnrollContainerKey>;

}  // namespace Dedidav::PKI::Enroll
