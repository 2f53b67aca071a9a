// CryptoAPI's provider, key and hash functions as calls that return their result or throw.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "base/crypt_handles.h"
#include "base/sized_call.h"
#include "base/text.h"

namespace Dedidav {

// An empty provider name stands for the default provider of the type.
CCryptProv AcquireContext(const WString& container, const WString& providerName, DWORD type,
                          DWORD flags);
CCryptProv AcquireVerifyContext(DWORD type, const WString& providerName = {});

// Another reference to the same context.
CCryptProv ShareContext(HCRYPTPROV provider);

// The provider of a certificate's private key, with a reference of the caller's own even when the
// certificate caches it. `flags` are the CRYPT_ACQUIRE ones. No certificate gives kInvalidState.
CCryptProv AcquireCertificatePrivateKey(PCCERT_CONTEXT certificate, DWORD flags,
                                        DWORD* keySpec = nullptr);

Bytes GetProvParam(HCRYPTPROV provider, DWORD parameter, DWORD flags = 0);
WString GetProvText(HCRYPTPROV provider, DWORD parameter);

// Hands each algorithm of the provider to `visit`, in the provider's order. Throws when the list
// cannot be read to its end, after the algorithms that were read.
void EnumAlgorithms(HCRYPTPROV provider, const std::function<void(const PROV_ENUMALGS_EX&)>& visit);
bool ProviderSupportsAlgorithms(HCRYPTPROV provider, std::initializer_list<ALG_ID> algorithms);

inline bool ProviderSupportsAlgorithm(HCRYPTPROV provider, ALG_ID algorithm) {
  return ProviderSupportsAlgorithms(provider, {algorithm});
}

// A context of the same key container that makes hashes of `algorithm`: `provider` itself when it
// does. On Windows the RSA providers of type PROV_RSA_FULL make no SHA-2 hash, and a PFX file that
// names no provider leaves its key with one of them; a provider of type PROV_RSA_AES reaches the
// same containers and has SHA-2, so such a container is opened again through it.
CCryptProv ProviderForHash(CCryptProv provider, ALG_ID algorithm);

// A number or a plain record.
template <class T = DWORD>
T GetProvValue(HCRYPTPROV provider, DWORD parameter) {
  T value{};
  DWORD size = sizeof value;
  Check(CryptGetProvParam(provider, parameter, reinterpret_cast<BYTE*>(&value), &size, 0));
  return value;
}

inline void SetProvParam(HCRYPTPROV provider, DWORD parameter, const void* value, DWORD flags = 0) {
  Check(CryptSetProvParam(provider, parameter, static_cast<const BYTE*>(value), flags));
}

// The records of an enumerated parameter. The first call has `flags | CRYPT_FIRST`, the others
// `flags | nextFlag`. Only the failure of the size query is thrown (ERROR_NO_MORE_ITEMS for an
// empty list); a later one ends the list.
std::vector<Bytes> EnumProvParam(HCRYPTPROV provider, DWORD parameter, DWORD flags = 0,
                                 DWORD nextFlag = 0);

// The provider parameter that takes the PIN of a key.
constexpr DWORD PinParameter(DWORD keySpec) {
  return keySpec == AT_KEYEXCHANGE ? PP_KEYEXCHANGE_PIN : PP_SIGNATURE_PIN;
}

// Gives the provider a PIN through a terminated copy, which is wiped.
void SetProvPin(HCRYPTPROV provider, DWORD parameter, std::string_view pin);

Bytes GenerateRandom(HCRYPTPROV provider, DWORD size);

// From the system's own provider, which is always there and never asks the user.
inline Bytes SystemRandom(DWORD size) {
  return GenerateRandom(AcquireVerifyContext(PROV_RSA_FULL).get(), size);
}

CCryptKey GetUserKey(HCRYPTPROV provider, DWORD keySpec);
CCryptKey ImportPublicKey(HCRYPTPROV provider, const CERT_PUBLIC_KEY_INFO& info);
Record<CERT_PUBLIC_KEY_INFO> ExportPublicKeyInfo(HCRYPTPROV provider, DWORD keySpec);

Bytes GetKeyParam(HCRYPTKEY key, DWORD parameter);

template <class T = DWORD>
T GetKeyValue(HCRYPTKEY key, DWORD parameter) {
  T value{};
  DWORD size = sizeof value;
  Check(CryptGetKeyParam(key, parameter, reinterpret_cast<BYTE*>(&value), &size, 0));
  return value;
}

CCryptHash NewHash(HCRYPTPROV provider, ALG_ID algorithm, HCRYPTKEY key = 0);
void AddToHash(HCRYPTHASH hash, ByteView data);
Bytes ReadHashValue(HCRYPTHASH hash);

// A value that has not the size of the hash gives E_INVALIDARG.
void WriteHashValue(HCRYPTHASH hash, ByteView value);

// Signatures are as CryptoAPI has them: the reverse of the bytes in a certificate or a message.
Bytes SignHashToBlob(HCRYPTHASH hash, DWORD keySpec);
void VerifyHashSignature(HCRYPTHASH hash, ByteView signature, HCRYPTKEY key);

}  // namespace Dedidav
