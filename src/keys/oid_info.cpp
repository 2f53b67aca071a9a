#include "keys/oid_info.h"

#include <cstring>

#include "base/text.h"

namespace Dedidav {
namespace {

class KeyMatcher : public OidInfoEnumerator {
 public:
  KeyMatcher(DWORD keyType, const void* key) : keyType_(keyType), key_(key) {}

  PCCRYPT_OID_INFO found() const { return found_; }

 private:
  bool Visit(const CRYPT_OID_INFO& entry) override {
    if (Matches(entry)) found_ = &entry;
    return found_ == nullptr;
  }

  bool Matches(const CRYPT_OID_INFO& entry) const {
    const bool usable =
        entry.Algid != CALG_OID_INFO_CNG_ONLY && entry.Algid != CALG_OID_INFO_PARAMETERS;
    const auto* const ids = static_cast<const ALG_ID*>(key_);
    switch (keyType_) {
      case CRYPT_OID_INFO_OID_KEY:
        return usable && std::strcmp(entry.pszOID, static_cast<const char*>(key_)) == 0;
      case CRYPT_OID_INFO_NAME_KEY:
        return usable && WStringView(entry.pwszName) == static_cast<LPCWSTR>(key_);
      case CRYPT_OID_INFO_ALGID_KEY:
        return entry.Algid == ids[0];
      default:
        return entry.Algid == ids[0] && entry.ExtraInfo.cbData >= sizeof(ALG_ID) &&
               std::memcmp(entry.ExtraInfo.pbData, &ids[1], sizeof(ALG_ID)) == 0;
    }
  }

  DWORD keyType_;
  const void* key_;
  PCCRYPT_OID_INFO found_ = nullptr;
};

}  // namespace

PCCRYPT_OID_INFO FindOIDInfo(DWORD keyType, const void* key, DWORD group) {
  if (key == nullptr) {
    SetLastError(ERROR_BAD_ARGUMENTS);
    return nullptr;
  }
  PCCRYPT_OID_INFO found = nullptr;
  if (keyType >= CRYPT_OID_INFO_OID_KEY && keyType <= CRYPT_OID_INFO_SIGN_KEY) {
    KeyMatcher matcher(keyType, key);
    matcher.Enumerate(WORD(group));  // the upper half holds flags
    found = matcher.found();
  } else {  // a key type with a flag, or a CNG name: only the system knows what they mean
    found = CryptFindOIDInfo(keyType, const_cast<void*>(key), group);
  }
  if (!found) SetLastError(keyType == CRYPT_OID_INFO_ALGID_KEY ? NTE_BAD_ALGID : CRYPT_E_NOT_FOUND);
  return found;
}

ALG_ID GetAlgIdByOid(const char* oid) {
  const PCCRYPT_OID_INFO entry = FindOIDInfo(CRYPT_OID_INFO_OID_KEY, oid, 0);
  if (entry == nullptr) return 0;
  if (entry->Algid == 0) SetLastError(NTE_BAD_ALGID);
  return entry->Algid;
}

void OidInfoEnumerator::Enumerate(DWORD group) { CryptEnumOIDInfo(group, 0, this, EnumCallback); }

BOOL WINAPI OidInfoEnumerator::EnumCallback(PCCRYPT_OID_INFO entry, void* visitor) {
  return static_cast<OidInfoEnumerator*>(visitor)->Visit(*entry);
}

PCCRYPT_OID_INFO SignAlgOidFinder::Find() {
  Enumerate(CRYPT_PUBKEY_ALG_OID_GROUP_ID);
  return found_;
}

// One OID may stand in the table twice, for signature keys and for exchange keys.
bool SignAlgOidFinder::Visit(const CRYPT_OID_INFO& publicKey) {
  if (publicKeyOid_ != publicKey.pszOID) return true;
  const ALG_ID pair[] = {hash_, publicKey.Algid};
  found_ = FindOIDInfo(CRYPT_OID_INFO_SIGN_KEY, pair, CRYPT_SIGN_ALG_OID_GROUP_ID);
  return found_ == nullptr;
}

std::string HashOidFinder::Find() {
  Enumerate(CRYPT_HASH_ALG_OID_GROUP_ID);
  return hashOid_;
}

bool HashOidFinder::Visit(const CRYPT_OID_INFO& hash) {
  if (SignAlgOidFinder(hash.Algid, publicKeyOid_).Find() == nullptr) return true;
  hashOid_ = hash.pszOID;
  return false;
}

}  // namespace Dedidav
