// CryptoAPI's functions over the table of object identifiers.
#include "base/bytes.h"
#include "base/text.h"
#include "crypt32/oid_table.h"

using namespace Dedidav;
using namespace Dedidav::Platform;

namespace {

// Callers pass these bits within the key type, so CryptFindOIDInfo separates them from it before
// comparing.
constexpr DWORD kKeyKindFlags =
    CRYPT_OID_INFO_PUBKEY_SIGN_KEY_FLAG | CRYPT_OID_INFO_PUBKEY_ENCRYPT_KEY_FLAG;

// The upper half of a group's number holds flags, none of which bears on this table.
bool IsInGroup(const CRYPT_OID_INFO& entry, DWORD group) {
  // Group 0 stands for all groups. The cast drops the upper half, so 0x80000003 selects group 3.
  return WORD(group) == 0 || entry.dwGroupId == WORD(group);
}

bool IsOfKeyKind(const CRYPT_OID_INFO& entry, DWORD flags) {
  // The flags narrow down public key algorithms only; entries of other groups pass whatever the
  // flags say.
  if (flags == 0 || entry.dwGroupId != CRYPT_PUBKEY_ALG_OID_GROUP_ID) return true;
  const bool signs = GET_ALG_CLASS(entry.Algid) == ALG_CLASS_SIGNATURE;
  return (flags & (signs ? CRYPT_OID_INFO_PUBKEY_SIGN_KEY_FLAG
                         : CRYPT_OID_INFO_PUBKEY_ENCRYPT_KEY_FLAG)) != 0;
}

bool HasKey(const CRYPT_OID_INFO& entry, DWORD keyType, const void* key) {
  const auto* const ids = static_cast<const ALG_ID*>(key);
  switch (keyType) {
    case CRYPT_OID_INFO_OID_KEY:
      return std::string_view(entry.pszOID) == static_cast<const char*>(key);
    case CRYPT_OID_INFO_NAME_KEY:
      return ToLowerAscii(WStringView(entry.pwszName)) ==
             ToLowerAscii(WStringView(static_cast<LPCWSTR>(key)));
    case CRYPT_OID_INFO_ALGID_KEY:
      // Entries without an algorithm hold 0 here, so a search for 0 must not match them.
      return entry.Algid == ids[0] && ids[0] != 0;
    case CRYPT_OID_INFO_SIGN_KEY:
      // The caller's key is a pair here: the hash algorithm, then the public key algorithm, whose
      // bytes the table keeps in ExtraInfo.
      return entry.Algid == ids[0] && Equal(AsBytes(entry.ExtraInfo), BytesOf(ids[1]));
    default:
      return false;
  }
}

}  // namespace

PCCRYPT_OID_INFO CryptFindOIDInfo(DWORD keyType, void* key, DWORD group) {
  return GuardApi([&] {
    Require(key != nullptr, E_INVALIDARG);
    // The first match wins, so the order of the table decides between entries that share an
    // identifier or a name.
    for (const CRYPT_OID_INFO& entry : OidTable()) {
      if (IsInGroup(entry, group) && IsOfKeyKind(entry, keyType & kKeyKindFlags) &&
          HasKey(entry, keyType & ~kKeyKindFlags, key)) {
        return &entry;
      }
    }
    Throw(CRYPT_E_NOT_FOUND);
  });
}

// Answers FALSE when `visit` has ended the walk.
BOOL CryptEnumOIDInfo(DWORD group, DWORD flags, void* argument, PFN_CRYPT_ENUM_OID_INFO visit) {
  return GuardApi([&]() -> BOOL {
    Require(flags == 0 && visit != nullptr, E_INVALIDARG);
    // Entries of other groups count as passed, so a group with no entries gives TRUE without a
    // call.
    return std::ranges::all_of(OidTable(), [&](const CRYPT_OID_INFO& entry) {
      return !IsInGroup(entry, group) || visit(&entry, argument);
    });
  });
}
