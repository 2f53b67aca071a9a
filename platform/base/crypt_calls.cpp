/*
 * Wraps CryptoAPI's provider, key and hash calls so that failures throw and handles have owners.
 * Contexts come from AcquireContext or a certificate's key link, and the key and hash functions
 * then work on the raw handle, which the caller must keep open meanwhile. Hashes go through
 * NewHash, AddToHash and then ReadHashValue or a signature call, in that order.
 */
#include "base/crypt_calls.h"

namespace Dedidav {
namespace {

// A null provider name makes Windows choose the default provider of the requested type. The
// pointer is valid only as long as `text` is.
LPCWSTR NullIfEmpty(const WString& text) { return text.empty() ? nullptr : text.c_str(); }

}  // namespace

CCryptProv AcquireContext(const WString& container, const WString& providerName, DWORD type,
                          DWORD flags) {
  // The API reads up to the first zero, so a name with one inside would open, or with
  // CRYPT_DELETEKEYSET delete, a different container.
  CheckNoZeroCharacter(container);
  // For a container, null would name the user's default one, which no caller means.
  const bool hasContainer = (flags & CRYPT_VERIFYCONTEXT) == 0 || !container.empty();
  HCRYPTPROV provider = 0;
  Check(CryptAcquireContextW(&provider, hasContainer ? container.c_str() : nullptr,
                             NullIfEmpty(providerName), type, flags));
  // After a deletion Windows leaves the handle undefined, so there is nothing to own or release.
  return CCryptProv((flags & CRYPT_DELETEKEYSET) != 0 ? 0 : provider);
}

CCryptProv AcquireVerifyContext(DWORD type, const WString& providerName) {
  return AcquireContext({}, providerName, type, CRYPT_VERIFYCONTEXT);
}

CCryptProv ShareContext(HCRYPTPROV provider) {
  // The caller's handle stays the caller's: the added reference is the one that the returned
  // object releases.
  Check(CryptContextAddRef(provider, nullptr, 0));
  return CCryptProv(provider);
}

// The result is used as a CryptoAPI provider, so `flags` must not let Windows return a CNG key.
// `keySpec` may be null when the caller does not need it.
CCryptProv AcquireCertificatePrivateKey(PCCERT_CONTEXT certificate, DWORD flags, DWORD* keySpec) {
  Require(certificate != nullptr, kInvalidState);
  HCRYPTPROV_OR_NCRYPT_KEY_HANDLE handle = 0;
  DWORD ownKeySpec = 0;
  BOOL callerFrees = FALSE;
  Check(CryptAcquireCertificatePrivateKey(certificate, flags, nullptr, &handle, &ownKeySpec,
                                          &callerFrees));
  // When callerFrees is FALSE the handle belongs to the certificate, for instance as its cached
  // one. Releasing it would break later uses, so a reference of our own is taken.
  CCryptProv provider = callerFrees ? CCryptProv(handle) : ShareContext(handle);
  // Without the flags that allow CNG keys, Windows gives AT_KEYEXCHANGE or AT_SIGNATURE. A link
  // that says otherwise (Wine's PFX import writes 3) is taken to mean the key that the container
  // holds.
  if (ownKeySpec != AT_KEYEXCHANGE && ownKeySpec != AT_SIGNATURE) {
    // The exchange key is tried first and wins when the container holds both. If it holds neither,
    // the value from the link is returned unchanged.
    for (const DWORD held : {AT_KEYEXCHANGE, AT_SIGNATURE}) {
      if (CCryptKey key; CryptGetUserKey(provider.get(), held, key.put())) {
        ownKeySpec = held;
        break;
      }
    }
  }
  if (keySpec != nullptr) *keySpec = ownKeySpec;
  return provider;
}

void EnumAlgorithms(HCRYPTPROV provider,
                    const std::function<void(const PROV_ENUMALGS_EX&)>& visit) {
  // CRYPT_FIRST restarts the provider's single enumeration and 0 continues it, so `visit` must not
  // begin another PP_ENUMALGS_EX listing on the same provider.
  for (DWORD flags = CRYPT_FIRST;; flags = 0) {
    PROV_ENUMALGS_EX record{};
    DWORD size = sizeof record;
    if (!CryptGetProvParam(provider, PP_ENUMALGS_EX, reinterpret_cast<BYTE*>(&record), &size,
                           flags)) {
      // Running out of items is the normal end; any other error throws.
      Check(LastErrorIs(ERROR_NO_MORE_ITEMS));
      return;
    }
    visit(record);
  }
}

bool ProviderSupportsAlgorithms(HCRYPTPROV provider, std::initializer_list<ALG_ID> algorithms) {
  // Each algorithm that the provider reports is struck off, duplicates included, so an empty
  // remainder means that all were found. An empty request is therefore always met.
  std::vector<ALG_ID> missing(algorithms);
  EnumAlgorithms(provider,
                 [&](const PROV_ENUMALGS_EX& record) { std::erase(missing, record.aiAlgid); });
  return missing.empty();
}

// A PROV_RSA_FULL provider without, say, CALG_SHA_256 is exchanged for a PROV_RSA_AES context on
// the same key container. Any other provider comes back unchanged, even if it lacks the algorithm,
// so the caller may still see the hash creation fail.
CCryptProv ProviderForHash(CCryptProv provider, ALG_ID algorithm) {
  if (ProviderSupportsAlgorithm(provider.get(), algorithm) ||
      GetProvValue(provider.get(), PP_PROVTYPE) != PROV_RSA_FULL) {
    return provider;
  }
  // The name that, as Windows documents, CryptAcquireContext accepts for the container.
  return AcquireContext(GetProvText(provider.get(), PP_UNIQUE_CONTAINER), {}, PROV_RSA_AES,
                        GetProvValue(provider.get(), PP_KEYSET_TYPE) & CRYPT_MACHINE_KEYSET);
}

Bytes GetProvParam(HCRYPTPROV provider, DWORD parameter, DWORD flags) {
  return Query([&](BYTE* data, DWORD* size) {
    return CryptGetProvParam(provider, parameter, data, size, flags);
  });
}

WString GetProvText(HCRYPTPROV provider, DWORD parameter) {
  // The provider returns a zero-terminated ANSI string, so the terminator is cut off before the
  // conversion.
  return ToWide(UpToZero(AsText(GetProvParam(provider, parameter))), CP_THREAD_ACP);
}

std::vector<Bytes> EnumProvParam(HCRYPTPROV provider, DWORD parameter, DWORD flags,
                                 DWORD nextFlag) {
  DWORD largest = 0;
  // This call only asks for the buffer size. The loop starts with CRYPT_FIRST again, so the first
  // record is not lost.
  Check(CryptGetProvParam(provider, parameter, nullptr, &largest, flags | CRYPT_FIRST));
  std::vector<Bytes> records;
  for (DWORD position = CRYPT_FIRST;; position = nextFlag) {
    // Never an empty buffer: its null pointer would ask for the size again, for ever.
    Bytes record(std::max<DWORD>(largest, 1));
    DWORD size = Size(record);
    if (!CryptGetProvParam(provider, parameter, record.data(), &size, flags | position)) break;
    // The record shrinks to what was written; the minimum keeps a larger reported size from
    // padding it with zeros.
    record.resize(std::min(size, Size(record)));
    records.push_back(std::move(record));
  }
  return records;
}

void SetProvPin(HCRYPTPROV provider, DWORD parameter, std::string_view pin) {
  // The extra element is zero from construction and ends the string: a PIN of four characters
  // takes five bytes. The buffer is wiped when it is freed.
  SecretBytes terminated(pin.size() + 1);
  std::ranges::copy(AsBytes(pin), terminated.begin());
  SetProvParam(provider, parameter, terminated.data());
}

Bytes GenerateRandom(HCRYPTPROV provider, DWORD size) {
  Bytes random(size);
  Check(CryptGenRandom(provider, size, random.data()));
  return random;
}

CCryptKey GetUserKey(HCRYPTPROV provider, DWORD keySpec) {
  CCryptKey key;
  Check(CryptGetUserKey(provider, keySpec, key.put()));
  return key;
}

CCryptKey ImportPublicKey(HCRYPTPROV provider, const CERT_PUBLIC_KEY_INFO& info) {
  CCryptKey key;
  Check(CryptImportPublicKeyInfo(provider, kAsnEncoding, const_cast<CERT_PUBLIC_KEY_INFO*>(&info),
                                 key.put()));
  return key;
}

Record<CERT_PUBLIC_KEY_INFO> ExportPublicKeyInfo(HCRYPTPROV provider, DWORD keySpec) {
  // A zero handle is refused here with E_FAIL, before Windows sees it.
  Require(provider != 0, E_FAIL);
  return QueryRecord<CERT_PUBLIC_KEY_INFO>([&](CERT_PUBLIC_KEY_INFO* info, DWORD* size) {
    return CryptExportPublicKeyInfo(provider, keySpec, kAsnEncoding, info, size);
  });
}

Bytes GetKeyParam(HCRYPTKEY key, DWORD parameter) {
  return Query(
      [&](BYTE* data, DWORD* size) { return CryptGetKeyParam(key, parameter, data, size, 0); });
}

// `key` matters only to keyed algorithms such as CALG_HMAC; plain digests take 0.
CCryptHash NewHash(HCRYPTPROV provider, ALG_ID algorithm, HCRYPTKEY key) {
  CCryptHash hash;
  Check(CryptCreateHash(provider, algorithm, key, 0, hash.put()));
  return hash;
}

void AddToHash(HCRYPTHASH hash, ByteView data) {
  // An empty view may have a null pointer, and skipping it leaves the hash value as it was.
  if (!data.empty()) Check(CryptHashData(hash, data.data(), Size(data), 0));
}

// Reading the value finishes the hash, so no data can be added to it afterwards.
Bytes ReadHashValue(HCRYPTHASH hash) {
  return Query(
      [&](BYTE* data, DWORD* size) { return CryptGetHashParam(hash, HP_HASHVAL, data, size, 0); });
}

void WriteHashValue(HCRYPTHASH hash, ByteView value) {
  DWORD hashSize = 0;
  DWORD size = sizeof hashSize;
  Check(CryptGetHashParam(hash, HP_HASHSIZE, reinterpret_cast<BYTE*>(&hashSize), &size, 0));
  // CryptSetHashParam takes no length and reads as many bytes as the algorithm's digest has, 20
  // for CALG_SHA1. A shorter value would be read past its end.
  Require(value.size() == hashSize, E_INVALIDARG);
  Check(CryptSetHashParam(hash, HP_HASHVAL, value.data(), 0));
}

// CryptoAPI gives RSA signatures low byte first, the reverse of the order in CMS.
// VerifyHashSignature expects this same order.
Bytes SignHashToBlob(HCRYPTHASH hash, DWORD keySpec) {
  return Query([&](BYTE* signature, DWORD* size) {
    return CryptSignHashW(hash, keySpec, nullptr, 0, signature, size);
  });
}

void VerifyHashSignature(HCRYPTHASH hash, ByteView signature, HCRYPTKEY key) {
  Check(CryptVerifySignatureW(hash, signature.data(), Size(signature), key, nullptr, 0));
}

}  // namespace Dedidav
