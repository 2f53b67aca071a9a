#include "keys/private_key.h"

#include "base/crypt_calls.h"
#include "gost_provider.h"
#include "keys/provider_search.h"

namespace Dedidav::PKI::CAdES {
namespace {

struct HashKind {
  ALG_ID algorithm;
  std::size_t size;
};

HashKind HashFor(std::string_view keyOid) {
  if (keyOid == szOID_GOST_KEY_2012_256) return {CALG_GOST_HASH_2012_256, 32};
  if (keyOid == szOID_GOST_KEY_2012_512) return {CALG_GOST_HASH_2012_512, 64};
  return {CALG_GOST_HASH_94, 32};
}

}  // namespace

HRESULT CPPCadesNVPrivateKeyObject::Init(const ATL2::CCertContext& certificate) {
  return Guard([&] {
    provider_.reset();
    certificate_ = {};
    CheckHr(link_.Assign(*certificate.GetKeyProvInfo()));
    certificate_ = certificate;
  });
}

const CRYPT_KEY_PROV_INFO& CPPCadesNVPrivateKeyObject::link() const {
  Require(bool(certificate_), kInvalidState);
  return link_;
}

// The one that is kept, or else one for the moment.
CCryptProv CPPCadesNVPrivateKeyObject::BorrowProvider() const {
  if (provider_) return ShareContext(provider_.get());
  return AcquireCertificatePrivateKey(certificate_.get(), CRYPT_ACQUIRE_USE_PROV_INFO_FLAG);
}

HCRYPTPROV CPPCadesNVPrivateKeyObject::AcquireProvider() {
  if (!provider_) provider_ = BorrowProvider();
  return provider_.get();
}

HRESULT CPPCadesNVPrivateKeyObject::get_ContainerName(WString* name) const {
  return Guard([&] { *name = GetContainerName(BorrowProvider().get()); });
}

HRESULT CPPCadesNVPrivateKeyObject::get_UniqueContainerName(WString* name) const {
  return Guard([&] { *name = GetUniqueContainerName(BorrowProvider().get()); });
}

HRESULT CPPCadesNVPrivateKeyObject::get_ProviderName(WString* name) const {
  return Guard([&] { *name = link().pwszProvName ? link().pwszProvName : WString(); });
}

HRESULT CPPCadesNVPrivateKeyObject::get_ProviderType(DWORD* type) const {
  return Guard([&] { *type = link().dwProvType; });
}

HRESULT CPPCadesNVPrivateKeyObject::get_KeySpec(DWORD* keySpec) const {
  return Guard([&] { *keySpec = link().dwKeySpec; });
}

HRESULT CPPCadesNVPrivateKeyObject::put_KeyPin(std::string_view pin) {
  return Guard(
      [&] { SetProvPin(AcquireProvider(), PinParameter(link().dwKeySpec), UpToZero(pin)); });
}

// A provider asks for the PIN when a key is first used, so this signs a hash of zeros and throws
// the signature away.
HRESULT CPPCadesNVPrivateKeyObject::put_CachePin(bool cache) {
  if (!cache) return S_OK;
  return Guard([&] {
    const HCRYPTPROV provider = AcquireProvider();
    const HashKind kind = HashFor(certificate_.GetPublicKeyInfo().Algorithm.pszObjId);
    const CCryptHash hash = NewHash(provider, kind.algorithm);
    WriteHashValue(hash.get(), Bytes(kind.size));
    SignHashToBlob(hash.get(), link().dwKeySpec);
  });
}

HRESULT CPPCadesNVPrivateKeyObject::CacheKey(bool cache) {
  return Guard([&] {
    if (cache) {
      AcquireProvider();
    } else {
      provider_.reset();
    }
  });
}

HRESULT CPPCadesNVPrivateKeyObject::ChangePin() {
  return Guard([&] {
    GOST_PIN_REQUEST request{};
    request.kind = GOST_PIN_BY_DIALOG;
    SetProvParam(AcquireProvider(), PP_CHANGE_PIN, &request);
  });
}

HRESULT CPPCadesNVPrivateKeyObject::get_IsDefaultPin(bool* isDefault) {
  return Guard([&] {
    const Bytes state = GetProvParam(AcquireProvider(), PP_PIN_STATE);
    Require(state.size() == sizeof(GOST_PIN_STATE), E_FAIL);
    *isDefault = state[offsetof(GOST_PIN_STATE, kind)] == GOST_PIN_IS_DEFAULT;
  });
}

HRESULT CPPCadesNVPrivateKeyObject::get_CarrierFlags(DWORD* flags) {
  return Guard([&] { *flags = GetProvValue<BYTE>(AcquireProvider(), PP_CARRIER_FLAGS); });
}

HRESULT CPPCadesNVPrivateKeyObject::Delete() {
  return Guard([&] {
    const WString container = GetContainerName(AcquireProvider());
    // The user and the machine may each have a container of this name.
    const DWORD owner = link().dwFlags & CRYPT_MACHINE_KEYSET;
    HCRYPTPROV none = 0;
    Check(CryptAcquireContextW(&none, container.c_str(), link().pwszProvName, link().dwProvType,
                               CRYPT_DELETEKEYSET | CRYPT_SILENT | owner));
    // The kept handle still holds the deleted keys; without it, every later use finds no container.
    provider_.reset();
  });
}

}  // namespace Dedidav::PKI::CAdES
