// A page's handle on the container that holds a certificate's private key.
#pragma once

#include <string_view>

#include "keys/key_info.h"
#include "support/cert_context.h"

namespace Dedidav::PKI::CAdES {

// The provider is opened by the first operation that needs it, and then kept with the PIN that it
// was given. Before Init, the operations give kInvalidState.
class CPPCadesNVPrivateKeyObject {
 public:
  // Follows the certificate's link to its key; CRYPT_E_NOT_FOUND when there is none.
  HRESULT Init(const ATL2::CCertContext& certificate);

  // These ask the provider, but do not leave it open.
  HRESULT get_ContainerName(WString* name) const;
  HRESULT get_UniqueContainerName(WString* name) const;

  // These come from the link, even when the container is gone.
  HRESULT get_ProviderName(WString* name) const;
  HRESULT get_ProviderType(DWORD* type) const;
  HRESULT get_KeySpec(DWORD* keySpec) const;

  HRESULT put_KeyPin(std::string_view pin);

  // True makes the provider ask for the PIN now. False does nothing.
  HRESULT put_CachePin(bool cache);

  // Opens or closes the provider.
  HRESULT CacheKey(bool cache);

  // In the provider's own dialog.
  HRESULT ChangePin();

  HRESULT get_IsDefaultPin(bool* isDefault);
  HRESULT get_CarrierFlags(DWORD* flags);

  // Deletes the whole container, and lets go of the provider that was kept.
  HRESULT Delete();

 private:
  const CRYPT_KEY_PROV_INFO& link() const;
  HCRYPTPROV AcquireProvider();
  CCryptProv BorrowProvider() const;

  Enroll::CPPEnrollKeyInfo link_;
  CCryptProv provider_;
  ATL2::CCertContext certificate_;
};

}  // namespace Dedidav::PKI::CAdES
