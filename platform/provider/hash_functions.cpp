// CryptoAPI's functions for hashes and their signatures.
#include "base/sized_call.h"
#include "provider/handles.h"

using namespace Dedidav;
using namespace Dedidav::Platform;

namespace {

// `body` takes the open hash.
template <class Body>
BOOL WithHash(HCRYPTHASH handle, DWORD flags, Body&& body) {
  // The shared_ptr in `open` keeps the hash alive until `body` returns, even if another thread
  // destroys the handle meanwhile. The handle is looked up first, so a stale handle is reported
  // ahead of bad flags.
  return GuardApi([&] {
    const auto open = HashHandles().Get(handle);
    RequireNoFlags(flags);
    body(*open);
  });
}

// For an answer that costs something to make: the hash ends, or the user is asked for a PIN. That
// must not happen for a caller who only learns the size.
template <class Make>
void AnswerOfSize(DWORD needed, BYTE* data, DWORD* size, Make&& make) {
  RequireArgument(size);
  // Only a buffer that is large enough runs `make`. If 64 bytes are needed, a null `data` gets 64
  // and success, while a buffer of 20 gets 64 and ERROR_MORE_DATA.
  if (data != nullptr && *size >= needed) return Answer(make(), data, size);
  *size = needed;
  Require(data == nullptr, ERROR_MORE_DATA);
}

}  // namespace

BOOL CryptCreateHash(HCRYPTPROV provider, ALG_ID algorithm, HCRYPTKEY key, DWORD flags,
                     HCRYPTHASH* hash) {
  return GuardApi([&] {
    // The handle is cleared before anything else can fail, so a failed call leaves 0. That is
    // never a valid handle, since the values start at 1.
    RequireArgument(hash);
    *hash = 0;
    RequireNoFlags(flags);
    const auto open = std::make_shared<OpenHash>();
    // The hash shares ownership of its context, so it can still sign after the provider's handle
    // is released.
    open->context = ContextOf(provider);
    // Zero means that no key is given; any other value must be an open handle. `macKey` owns the
    // key while CreateHash works with the bare pointer.
    const std::shared_ptr<Key> macKey = key != 0 ? KeyHandles().Get(key) : nullptr;
    open->hash = open->context->CreateHash(algorithm, macKey.get());
    *hash = HashHandles().Add(open);
  });
}

BOOL CryptHashData(HCRYPTHASH hash, const BYTE* data, DWORD size, DWORD flags) {
  return WithHash(hash, flags, [&](OpenHash& open) {
    // A null pointer is accepted only together with a size of zero.
    if (size != 0) RequireArgument(data);
    open.hash->Update({data, size});
  });
}

BOOL CryptGetHashParam(HCRYPTHASH hash, DWORD parameter, BYTE* data, DWORD* size, DWORD flags) {
  return WithHash(hash, flags, [&](OpenHash& open) {
    switch (parameter) {
      case HP_ALGID:
        return Answer(NumberParam(open.hash->algorithm()), data, size);
      case HP_HASHSIZE:
        return Answer(NumberParam(open.hash->size()), data, size);
      case HP_HASHVAL:
        return AnswerOfSize(open.hash->size(), data, size, [&] { return open.hash->Finish(); });
      default:
        Throw(NTE_BAD_TYPE);
    }
  });
}

BOOL CryptSetHashParam(HCRYPTHASH hash, DWORD parameter, const BYTE* data, DWORD flags) {
  return WithHash(hash, flags, [&](OpenHash& open) {
    Require(parameter == HP_HASHVAL, NTE_BAD_TYPE);
    RequireArgument(data);
    // The caller passes no length, so `data` must hold as many bytes as the hash's own size: 32
    // for a hash of 256 bits.
    open.hash->SetValue({data, open.hash->size()});
  });
}

BOOL CryptDestroyHash(HCRYPTHASH hash) {
  return GuardApi([&] { HashHandles().Release(hash); });
}

BOOL CryptSignHashW(HCRYPTHASH hash, DWORD keySpec, LPCWSTR description, DWORD flags,
                    BYTE* signature, DWORD* size) {
  return WithHash(hash, flags, [&](OpenHash& open) {
    Require(description == nullptr, ERROR_INVALID_PARAMETER);
    // The key comes from the context in which the hash was created, so even a call that only asks
    // for the size fails if that context has no such key.
    const auto key = open.context->GetUserKey(keySpec);
    AnswerOfSize(key->SignatureSize(), signature, size, [&] { return key->Sign(*open.hash); });
  });
}

BOOL CryptVerifySignatureW(HCRYPTHASH hash, const BYTE* signature, DWORD size, HCRYPTKEY key,
                           LPCWSTR description, DWORD flags) {
  return WithHash(hash, flags, [&](OpenHash& open) {
    Require(description == nullptr, ERROR_INVALID_PARAMETER);
    if (size != 0) RequireArgument(signature);
    // Unlike signing, this takes the key by handle, and that key need not belong to the hash's
    // context.
    KeyHandles().Get(key)->Verify(*open.hash, {signature, size});
  });
}
