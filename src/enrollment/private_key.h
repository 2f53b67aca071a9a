#pragma once

#include "base/crypt_handles.h"
#include "enrollment/public_key.h"
#include "keys/key_info.h"
#include "keys/protected_pin.h"

namespace Dedidav::PKI::Enroll {

// Which dialogs a provider shows while a key is made, opened or used.
struct ProviderDialogs {
  bool silent = false;
  bool forceReaderDialog = false;
};

// The key pair behind a request. A page describes it; the request then has it made or opened, and
// from that moment only the PIN can still be set.
class CPPEnrollX509PrivateKey {
 public:
  HRESULT get_Algorithm(ObjectIdPtr* algorithm) const { return GetIfSet(algorithm_, algorithm); }
  HRESULT get_ContainerName(WString* name) const { return GetIfSet(containerName_, name); }
  HRESULT get_UniqueContainerName(WString* name) const { return GetIfSet(uniqueName_, name); }
  HRESULT get_ProviderName(WString* name) const { return GetIfSet(providerName_, name); }
  HRESULT get_ProviderType(DWORD* type) const { return GetIfSet(providerType_, type); }
  HRESULT get_Length(DWORD* bits) const { return GetIfSet(length_, bits); }
  HRESULT get_KeySpec(DWORD* keySpec) const { return Give(keySpec_, keySpec); }
  HRESULT get_ExportPolicy(DWORD* policy) const { return Give(exportPolicy_, policy); }
  HRESULT get_KeyProtection(DWORD* protection) const { return Give(keyProtection_, protection); }
  HRESULT get_Existing(DWORD* existing) const { return Give(existing_, existing); }
  HRESULT get_MachineContext(DWORD* machine) const { return Give(machineContext_, machine); }
  HRESULT get_KeyUsage(DWORD* usage) const;

  HRESULT put_Algorithm(const ObjectIdPtr& algorithm) { return Edit(algorithm_, algorithm); }
  HRESULT put_ContainerName(const WString& name) { return Edit(containerName_, name); }
  HRESULT put_ProviderName(const WString& name) { return Edit(providerName_, name); }
  HRESULT put_ProviderType(DWORD type) { return Edit(providerType_, type); }
  HRESULT put_Length(DWORD bits) { return Edit(length_, bits); }
  HRESULT put_ExportPolicy(DWORD policy) { return Edit(exportPolicy_, policy); }
  HRESULT put_Existing(bool existing) { return Edit(existing_, existing); }
  HRESULT put_MachineContext(bool machine) { return Edit(machineContext_, machine); }
  HRESULT put_KeySpec(DWORD keySpec);
  HRESULT put_KeyProtection(DWORD protection);
  HRESULT put_KeyUsage(DWORD usage);

  // Protects a key that is made later. An existing key is opened without it.
  HRESULT put_Pin(std::string_view pin);

  // A failure after the container was made leaves it in the provider, and this object read-only.
  void OpenOrCreate(ProviderDialogs dialogs);

  DWORD keySpec() const { return keySpec_; }

  // These need the key to be open.
  const CPPEnrollKeyInfo& keyInfo() const { return keyInfo_; }
  std::shared_ptr<CPPEnrollX509PublicKey> ExportPublicKey();
  Bytes SignAndEncode(LPCSTR type, const void* record, CRYPT_ALGORITHM_IDENTIFIER algorithm) const;

 private:
  static HRESULT Give(DWORD value, DWORD* result) {
    *result = value;
    return S_OK;
  }

  template <class T>
  HRESULT Edit(T& field, const T& value, bool isValid = true) {
    return Guard([&] {
      CheckNotOpened();
      Require(isValid, E_INVALIDARG);
      field = value;
    });
  }

  void CheckNotOpened() const;
  void Create(DWORD flags);
  void Open(DWORD flags);
  void GenerateContainerName();
  void AcquireProvider(const WCHAR* defaultProvider, DWORD flags);
  DWORD KeySetFlag() const { return machineContext_ ? CRYPT_MACHINE_KEYSET : 0; }
  DWORD GenerationFlags() const;
  void Describe(const CCryptKey& key);

  WString containerName_;
  WString uniqueName_;
  WString providerName_;
  DWORD providerType_ = 0;
  DWORD keySpec_ = AT_SIGNATURE;
  DWORD keyUsage_ = 2;  // only kept for the page, as `algorithm_` is
  DWORD exportPolicy_ = 0;
  DWORD keyProtection_ = 0;
  DWORD length_ = 0;  // 0 is the provider's choice
  bool machineContext_ = false;
  bool existing_ = false;
  ObjectIdPtr algorithm_;
  CProtectedPin pin_;
  CCryptProv provider_;
  std::shared_ptr<CPPEnrollX509PublicKey> publicKey_;
  CPPEnrollKeyInfo keyInfo_;
};

}  // namespace Dedidav::PKI::Enroll
