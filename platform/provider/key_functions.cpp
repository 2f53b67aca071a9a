// CryptoAPI's functions for keys.
#include "base/sized_call.h"
#include "provider/handles.h"

using namespace Dedidav;
using namespace Dedidav::Platform;

BOOL CryptGenKey(HCRYPTPROV provider, ALG_ID algorithm, DWORD flags, HCRYPTKEY* key) {
  return OpenKey(provider, key,
                 [&](Context& context) { return context.GenerateKey(algorithm, flags); });
}

BOOL CryptDeriveKey(HCRYPTPROV provider, ALG_ID algorithm, HCRYPTHASH base, DWORD flags,
                    HCRYPTKEY* key) {
  return OpenKey(provider, key, [&](Context& context) {
    RequireNoFlags(flags);
    return context.DeriveKey(algorithm, *HashHandles().Get(base)->hash);
  });
}

BOOL CryptGetUserKey(HCRYPTPROV provider, DWORD keySpec, HCRYPTKEY* key) {
  return OpenKey(provider, key, [&](Context& context) { return context.GetUserKey(keySpec); });
}

BOOL CryptGetKeyParam(HCRYPTKEY key, DWORD parameter, BYTE* data, DWORD* size, DWORD flags) {
  return GuardApi([&] {
    RequireNoFlags(flags);
    Answer(KeyHandles().Get(key)->GetParam(parameter), data, size);
  });
}

BOOL CryptSetKeyParam(HCRYPTKEY key, DWORD parameter, const BYTE* data, DWORD flags) {
  return GuardApi([&] {
    RequireNoFlags(flags);
    KeyHandles().Get(key)->SetParam(parameter, data);
  });
}

BOOL CryptDestroyKey(HCRYPTKEY key) {
  return GuardApi([&] { KeyHandles().Release(key); });
}
