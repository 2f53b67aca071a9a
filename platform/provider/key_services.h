// What the software provider does for the rest of the platform layer, beyond CryptoAPI.
#pragma once

#include "base/text.h"
#include "ossl/ossl.h"

namespace Dedidav::Platform {

// What a certificate's link to its key is made of.
struct KeyLocation {
  WString container;
  WString providerName;
  DWORD providerType;
  DWORD keySpec;
};

// Makes a container, with a random name, that holds a GOST or RSA key and, unless that is empty,
// its certificate. Any other kind of key gives NTE_BAD_ALGID. `flags` may hold CRYPT_EXPORTABLE,
// CRYPT_MACHINE_KEYSET and CRYPT_USER_PROTECTED; with the last, the user chooses a PIN before
// anything is written.
KeyLocation ImportPrivateKey(EVP_PKEY* key, DWORD keySpec, ByteView certificate, DWORD flags);

// Gives `to` the PIN that `from` holds. Answers false, and does nothing, when `from` holds none, is
// of another container or has been released: the value of a handle is never used a second time.
bool SharePin(HCRYPTPROV from, HCRYPTPROV to);

// The private key of a key pair in a container, for the message functions, which OpenSSL serves.
// Its PIN is asked for as for any use of the key. NTE_BAD_KEY for a key of another kind.
std::shared_ptr<EVP_PKEY> PrivateKeyOf(HCRYPTPROV provider, DWORD keySpec);

// The content key of a recipient of key agreement: the key pair in the container and the
// originator's key agree on the key that unwraps it with `wrapping`, as CryptImportKey does.
// `wrapped` is the UKM, the encrypted key and its MAC; a wrong key fails the MAC: NTE_BAD_DATA.
SecretBytes UnwrapAgreedKey(HCRYPTPROV provider, DWORD keySpec, ByteView originatorKeyInfo,
                            ALG_ID wrapping, ByteView wrapped);

// The content key of a recipient of key transport with rsaEncryption: `size` bytes, the key length
// of the content's cipher, whatever `encryptedKey` holds. A bad block gives a key of its own, the
// same each time, so that it fails the content as a wrong key does and tells nothing of its
// padding. NTE_BAD_DATA where the key pair is not RSA.
SecretBytes UnwrapTransportedKey(HCRYPTPROV provider, DWORD keySpec, ByteView encryptedKey,
                                 std::size_t size);

// Whether the handle has not been released yet.
bool IsContextOpen(HCRYPTPROV provider);

}  // namespace Dedidav::Platform
