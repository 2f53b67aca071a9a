// CryptoAPI's functions for keys.
#include "base/sized_call.h"
#include "provider/handles.h"

using namespace Dedidav;
using namespace Dedidav::Platform;

BOOL CryptGenKey(HCRYPTPROV provider, ALG_ID algorithm, DWORD flags, HCRYPTKEY* key) {
  // The flags go on unchecked, because in CryptGenKey they also carry the key length in their
  // upper half.
  return OpenKey(provider, key,
                 [&](Context& context) { return context.GenerateKey(algorithm, flags); });
}

BOOL CryptDeriveKey(HCRYPTPROV provider, ALG_ID algorithm, HCRYPTHASH base, DWORD flags,
                    HCRYPTKEY* key) {
  // OpenKey has already cleared `*key` and resolved the provider when this runs, so a bad provider
  // handle is reported ahead of bad flags.
  return OpenKey(provider, key, [&](Context& context) {
    RequireNoFlags(flags);
    // The temporary shared_ptr from Get lives to the end of the full expression, so the hash
    // cannot vanish while the key is derived from it.
    return context.DeriveKey(algorithm, *HashHandles().Get(base)->hash);
  });
}

BOOL CryptGetUserKey(HCRYPTPROV provider, DWORD keySpec, HCRYPTKEY* key) {
  return OpenKey(provider, key, [&](Context& context) { return context.GetUserKey(keySpec); });
}

BOOL CryptGetKeyParam(HCRYPTKEY key, DWORD parameter, BYTE* data, DWORD* size, DWORD flags) {
  return GuardApi([&] {
    RequireNoFlags(flags);
    // The value is made in full before Answer looks at the buffer, so a call that only asks for
    // the size does the same work.
    Answer(KeyHandles().Get(key)->GetParam(parameter), data, size);
  });
}

BOOL CryptSetKeyParam(HCRYPTKEY key, DWORD parameter, const BYTE* data, DWORD flags) {
  return GuardApi([&] {
    RequireNoFlags(flags);
    // No length comes with `data`; the key has to know from `parameter` how many bytes to read.
    KeyHandles().Get(key)->SetParam(parameter, data);
  });
}

BOOL CryptDestroyKey(HCRYPTKEY key) {
  return GuardApi([&] { KeyHandles().Release(key); });
}

BOOL CryptImportKey(HCRYPTPROV provider, const BYTE* blob, DWORD size, HCRYPTKEY wrappingKey,
                    DWORD flags, HCRYPTKEY* key) {
  return OpenKey(provider, key, [&](Context& context) {
    RequireArgument(blob);
    // Zero stands for a blob that needs no other key. The shared_ptr keeps the wrapping key alive
    // while ImportKey uses the bare pointer.
    const std::shared_ptr<Key> wrapping =
        wrappingKey != 0 ? KeyHandles().Get(wrappingKey) : nullptr;
    return context.ImportKey({blob, size}, wrapping.get(), flags);
  });
}

BOOL CryptExportKey(HCRYPTKEY key, HCRYPTKEY wrappingKey, DWORD blobType, DWORD flags, BYTE* blob,
                    DWORD* size) {
  return GuardApi([&] {
    RequireNoFlags(flags);
    const std::shared_ptr<Key> wrapping =
        wrappingKey != 0 ? KeyHandles().Get(wrappingKey) : nullptr;
    // Export runs in the size query too, so the usual pair of calls exports the key twice.
    Answer(KeyHandles().Get(key)->Export(wrapping.get(), blobType), blob, size);
  });
}

// A short buffer changes nothing: the size is known before any byte is touched.
BOOL CryptEncrypt(HCRYPTKEY key, HCRYPTHASH hash, BOOL final, DWORD flags, BYTE* data,
                  DWORD* length, DWORD capacity) {
  return GuardApi([&] {
    RequireArgument(length);
    // Hashing along with encryption is not offered, so any hash handle is refused before the data
    // changes.
    Require(hash == 0, NTE_BAD_HASH);
    RequireNoFlags(flags);
    const auto open = KeyHandles().Get(key);
    const std::size_t needed = open->EncryptedSize(*length, final != FALSE);
    // Padding can push the size past a DWORD: 4294967295 bytes padded to 8-byte blocks make
    // 4294967296, which the cast below would turn into 0.
    Require(needed <= std::numeric_limits<DWORD>::max(), NTE_BAD_LEN);
    // If 16 bytes are needed and `capacity` is 13, `*length` becomes 16 and the call fails with
    // ERROR_MORE_DATA. With a null `data` the same answer is a success.
    if (data == nullptr || capacity < needed) {
      *length = DWORD(needed);
      Require(data == nullptr, ERROR_MORE_DATA);
      return;
    }
    *length = DWORD(open->Encrypt(data, *length, final != FALSE));
  });
}

BOOL CryptDecrypt(HCRYPTKEY key, HCRYPTHASH hash, BOOL final, DWORD flags, BYTE* data,
                  DWORD* length) {
  return GuardApi([&] {
    RequireArgument(length);
    // There is no capacity to check, because the plaintext replaces the ciphertext in the same
    // buffer and `*length` then gives its size.
    if (*length != 0) RequireArgument(data);
    Require(hash == 0, NTE_BAD_HASH);
    RequireNoFlags(flags);
    *length = DWORD(KeyHandles().Get(key)->Decrypt(data, *length, final != FALSE));
  });
}
