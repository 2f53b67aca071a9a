// Lookups in the system's table of object identifiers. Its entries live as long as the process.
#pragma once

#include <windows.h>

#include <wincrypt.h>

#include <string>

namespace Dedidav {

// CryptFindOIDInfo, except that names must match in letter case too, and that an algorithm without
// an ALG_ID is found neither by OID nor by name. Null sets the last error: NTE_BAD_ALGID for an
// ALG_ID, CRYPT_E_NOT_FOUND for the other keys.
PCCRYPT_OID_INFO FindOIDInfo(DWORD keyType, const void* key, DWORD group);

// 0 sets the last error, so Check(GetAlgIdByOid(oid)) throws the right code.
ALG_ID GetAlgIdByOid(const char* oid);

// A walk over the table.
class OidInfoEnumerator {
 public:
  virtual ~OidInfoEnumerator() = default;

  // Group 0 is the whole table.
  void Enumerate(DWORD group);

 private:
  // Answers whether to go on. It must not throw: the system's frames lie beneath it.
  virtual bool Visit(const CRYPT_OID_INFO& entry) = 0;

  static BOOL WINAPI EnumCallback(PCCRYPT_OID_INFO entry, void* visitor);
};

// Finds the signature algorithm that joins a hash with a public-key algorithm.
class SignAlgOidFinder : OidInfoEnumerator {
 public:
  SignAlgOidFinder(ALG_ID hash, std::string publicKeyOid)
      : hash_(hash), publicKeyOid_(std::move(publicKeyOid)) {}

  // Null when there is none.
  PCCRYPT_OID_INFO Find();

 private:
  bool Visit(const CRYPT_OID_INFO& publicKey) override;

  ALG_ID hash_;
  std::string publicKeyOid_;
  PCCRYPT_OID_INFO found_ = nullptr;
};

// Finds the first hash that some signature algorithm joins with a public-key algorithm.
class HashOidFinder : OidInfoEnumerator {
 public:
  explicit HashOidFinder(std::string publicKeyOid) : publicKeyOid_(std::move(publicKeyOid)) {}

  // The OID of the hash; empty when there is none.
  std::string Find();

 private:
  bool Visit(const CRYPT_OID_INFO& hash) override;

  std::string publicKeyOid_;
  const char* hashOid_ = "";
};

}  // namespace Dedidav
