#include "providers/container_key.h"

#include "base/crypt_calls.h"
#include "gost_provider.h"

namespace Dedidav::PKI::Enroll {

using CAdES::CPPCadesNVCertificateObject;
using CAdES::CPPCadesNVPublicKeyObject;

CPPEnrollContainerKey::CPPEnrollContainerKey(HCRYPTPROV provider, CCryptKey key, DWORD keySpec)
    : provider_(ShareContext(provider)), key_(std::move(key)), keySpec_(keySpec) {}

HRESULT CPPEnrollContainerKey::get_Type(DWORD* keySpec) const {
  *keySpec = keySpec_;
  return S_OK;
}

HRESULT CPPEnrollContainerKey::get_IsExportable(int* isExportable) const {
  return Guard(
      [&] { *isExportable = (GetKeyValue(key_.get(), KP_PERMISSIONS) & CRYPT_EXPORT) != 0; });
}

HRESULT CPPEnrollContainerKey::get_HasCertificate(int* hasCertificate) const {
  DWORD size = 0;
  *hasCertificate = CryptGetKeyParam(key_.get(), KP_CERTIFICATE, nullptr, &size, 0) != FALSE;
  return S_OK;
}

HRESULT CPPEnrollContainerKey::get_Certificate(
    std::shared_ptr<CPPCadesNVCertificateObject>* certificate) const {
  return Guard([&] {
    *certificate = std::make_shared<CPPCadesNVCertificateObject>(
        ATL2::CCertContext::CreateFromEncoded(GetKeyParam(key_.get(), KP_CERTIFICATE)));
  });
}

HRESULT CPPEnrollContainerKey::get_ExpirationTime(CDateTime* time) const {
  return Guard([&] {
    constexpr DWORD kAllBits = 0xFFFFFFFF;
    const auto end = GetKeyValue<FILETIME>(key_.get(), KP_EXPIRATION);
    Require(end.dwLowDateTime != kAllBits || end.dwHighDateTime != kAllBits, CRYPT_E_NOT_FOUND);
    *time = CDateTime(end);
  });
}

HRESULT CPPEnrollContainerKey::get_PublicKey(
    std::shared_ptr<CPPCadesNVPublicKeyObject>* publicKey) {
  return Guard([&] {
    if (!publicKey_) {
      const auto info = ExportPublicKeyInfo(provider_.get(), keySpec_);
      const DWORD length = GetKeyValue(key_.get(), KP_KEYLEN);
      publicKey_ = std::make_shared<CPPCadesNVPublicKeyObject>(*info, length);
    }
    *publicKey = publicKey_;
  });
}

HRESULT CPPEnrollContainerKey::get_KP_FP(std::string* fingerprint) const {
  return Guard([&] { *fingerprint = ToHex(GetKeyParam(key_.get(), KP_FP)); });
}

HRESULT CPPEnrollContainerKey::get_KP_ALGID(ALG_ID* algorithm) const {
  return Guard([&] { *algorithm = GetKeyValue<ALG_ID>(key_.get(), KP_ALGID); });
}

}  // namespace Dedidav::PKI::Enroll
