// Finds the container that holds a certificate's private key, and links the two.
#pragma once

#include "support/cert_context.h"

namespace Dedidav::PKI::CAdES {

// Where a private key is.
struct KeyLocation {
  WString container;
  WString provider;
  DWORD providerType = 0;
  DWORD keySpec = 0;

  // The key link to write on a certificate, as its CERT_KEY_PROV_INFO_PROP_ID. It points into
  // this object.
  CRYPT_KEY_PROV_INFO AsLink() const;
};

// The flag by which a new link makes CryptoAPI keep the provider open with the certificate, or 0
// where the administrator has set DisableKeyLinkAutoCacheProv. The setting is read once.
DWORD KeyLinkCacheFlag();

// Searches the user's containers of every provider: silently, and then, unless `noUi` is set, with
// the providers' dialogs allowed. Throws CRYPT_E_NOT_FOUND when none holds the key.
KeyLocation FindPrivateKey(const ATL2::CCertContext& certificate, bool noUi);

// Writes the link, then throws unless the key can be reached through it. The link stays either way.
void setPrivKeyLink(const ATL2::CCertContext& certificate, const CRYPT_KEY_PROV_INFO& link);

}  // namespace Dedidav::PKI::CAdES
