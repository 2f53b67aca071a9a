// What stands behind CryptoAPI's provider functions. Those functions see to handles, the
// size-then-data call and the cursors of enumerations; a provider only answers or throws. Whatever
// it does not override fails with the error that CryptoAPI documents.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/text.h"

namespace Dedidav::Platform {

// The values of parameters.
inline Bytes NumberParam(DWORD number) { return ToBytes(BytesOf(number)); }
Bytes TextParam(std::string_view text);

class Hash {
 public:
  virtual ~Hash() = default;

  virtual ALG_ID algorithm() const = 0;
  virtual DWORD size() const = 0;
  virtual void Update(ByteView data) = 0;

  // Both end the hashing.
  virtual ByteView Finish() = 0;
  virtual void SetValue(ByteView value) = 0;
};

// A key of any kind: each kind overrides what it can do.
class Key {
 public:
  virtual ~Key() = default;

  virtual Bytes GetParam(DWORD /*parameter*/) { Throw(NTE_BAD_TYPE); }
  virtual void SetParam(DWORD /*parameter*/, const BYTE* /*value*/) { Throw(NTE_BAD_TYPE); }

  // The DER of the SubjectPublicKeyInfo.
  virtual Bytes PublicKeyInfo() { Throw(NTE_BAD_KEY); }

  // Signatures are little-endian.
  virtual DWORD SignatureSize() { Throw(NTE_BAD_KEY); }
  virtual Bytes Sign(Hash&) { Throw(NTE_BAD_KEY); }
  virtual void Verify(Hash&, ByteView /*signature*/) { Throw(NTE_BAD_KEY); }

  // In place, as CryptEncrypt and CryptDecrypt work. EncryptedSize changes no state; Encrypt may
  // count on a buffer of that size.
  virtual std::size_t EncryptedSize(std::size_t /*length*/, bool /*final*/) { Throw(NTE_BAD_KEY); }
  virtual std::size_t Encrypt(BYTE* /*data*/, std::size_t /*length*/, bool /*final*/) {
    Throw(NTE_BAD_KEY);
  }
  virtual std::size_t Decrypt(BYTE* /*data*/, std::size_t /*length*/, bool /*final*/) {
    Throw(NTE_BAD_KEY);
  }

  // A key BLOB of CryptExportKey, of the type `blobType`.
  virtual Bytes Export(Key* /*wrappingKey*/, DWORD /*blobType*/) { Throw(NTE_BAD_TYPE); }
};

// One acquisition of a provider, with or without a key container.
class Context {
 public:
  virtual ~Context() = default;

  virtual Bytes GetParam(DWORD /*parameter*/, DWORD /*flags*/) { Throw(NTE_BAD_TYPE); }
  virtual void SetParam(DWORD /*parameter*/, const BYTE* /*value*/, DWORD /*flags*/) {
    Throw(NTE_BAD_TYPE);
  }

  // All records of PP_ENUMALGS_EX, PP_ENUMCONTAINERS or PP_ENUMREADERS.
  virtual std::vector<Bytes> Enumerate(DWORD /*parameter*/, DWORD /*flags*/) {
    Throw(NTE_BAD_TYPE);
  }

  virtual std::unique_ptr<Hash> CreateHash(ALG_ID, Key* /*macKey*/) { Throw(NTE_BAD_ALGID); }

  virtual std::unique_ptr<Key> GenerateKey(ALG_ID, DWORD /*flags*/) { Throw(NTE_BAD_ALGID); }
  virtual std::unique_ptr<Key> DeriveKey(ALG_ID, Hash&) { Throw(NTE_BAD_ALGID); }
  virtual std::unique_ptr<Key> GetUserKey(DWORD /*keySpec*/) { Throw(NTE_NO_KEY); }
  virtual std::unique_ptr<Key> ImportPublicKey(ByteView /*publicKeyInfo*/) { Throw(NTE_BAD_ALGID); }
  virtual std::unique_ptr<Key> ImportKey(ByteView /*blob*/, Key* /*wrappingKey*/, DWORD /*flags*/) {
    Throw(NTE_BAD_TYPE);
  }
};

class Provider {
 public:
  Provider(WStringView name, DWORD type) : name_(name), type_(type) {}
  virtual ~Provider() = default;

  const WString& name() const { return name_; }
  DWORD type() const { return type_; }

  // `flags` are those of CryptAcquireContextW. Names of containers are UTF-8.
  virtual std::shared_ptr<Context> Acquire(const std::string& container, DWORD flags) = 0;
  virtual void Delete(const std::string& /*container*/, DWORD /*flags*/) { Throw(NTE_BAD_KEYSET); }

 private:
  WString name_;
  DWORD type_;
};

// Puts a provider in front of all others, which makes it the default of its type. A source that is
// linked into the module can call this from a static initialiser.
void InstallProvider(std::shared_ptr<Provider> provider);

std::vector<std::shared_ptr<Provider>> InstalledProviders();

// An empty name stands for the default provider of the type.
std::shared_ptr<Provider> FindProvider(WStringView name, DWORD type);

}  // namespace Dedidav::Platform
