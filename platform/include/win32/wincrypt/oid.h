// The table of known object identifiers.
#pragma once

#include <wincrypt/types.h>

#define szOID_OIWSEC_sha1 "1.3.14.3.2.26"

constexpr DWORD CRYPT_HASH_ALG_OID_GROUP_ID = 1;
constexpr DWORD CRYPT_ENCRYPT_ALG_OID_GROUP_ID = 2;
constexpr DWORD CRYPT_PUBKEY_ALG_OID_GROUP_ID = 3;
constexpr DWORD CRYPT_SIGN_ALG_OID_GROUP_ID = 4;
constexpr DWORD CRYPT_RDN_ATTR_OID_GROUP_ID = 5;
constexpr DWORD CRYPT_EXT_OR_ATTR_OID_GROUP_ID = 6;
constexpr DWORD CRYPT_ENHKEY_USAGE_OID_GROUP_ID = 7;
constexpr DWORD CRYPT_POLICY_OID_GROUP_ID = 8;
constexpr DWORD CRYPT_TEMPLATE_OID_GROUP_ID = 9;

constexpr DWORD CRYPT_OID_INFO_OID_KEY = 1;
constexpr DWORD CRYPT_OID_INFO_NAME_KEY = 2;
constexpr DWORD CRYPT_OID_INFO_ALGID_KEY = 3;
constexpr DWORD CRYPT_OID_INFO_SIGN_KEY = 4;
constexpr DWORD CRYPT_OID_INFO_CNG_ALGID_KEY = 5;
constexpr DWORD CRYPT_OID_INFO_CNG_SIGN_KEY = 6;

// With a key type: only public-key algorithms that sign, or only those that encrypt.
constexpr DWORD CRYPT_OID_INFO_PUBKEY_SIGN_KEY_FLAG = 0x80000000;
constexpr DWORD CRYPT_OID_INFO_PUBKEY_ENCRYPT_KEY_FLAG = 0x40000000;

// What stands for the ALG_ID of an algorithm that has none.
constexpr ALG_ID CALG_OID_INFO_CNG_ONLY = 0xFFFFFFFF;
constexpr ALG_ID CALG_OID_INFO_PARAMETERS = 0xFFFFFFFE;

// A signature algorithm has its hash in Algid, and its public-key algorithm in the first four bytes
// of ExtraInfo. A name attribute has its short form (CN, INN) as its name.
struct CRYPT_OID_INFO {
  DWORD cbSize;
  LPCSTR pszOID;
  LPCWSTR pwszName;
  DWORD dwGroupId;
  union {
    DWORD dwValue;
    ALG_ID Algid;
    DWORD dwLength;
  };
  CRYPT_DATA_BLOB ExtraInfo;
};
using PCCRYPT_OID_INFO = const CRYPT_OID_INFO*;
using PFN_CRYPT_ENUM_OID_INFO = BOOL (*)(PCCRYPT_OID_INFO info, void* argument);

extern "C" {
PCCRYPT_OID_INFO CryptFindOIDInfo(DWORD keyType, void* key, DWORD group);
BOOL CryptEnumOIDInfo(DWORD group, DWORD flags, void* argument, PFN_CRYPT_ENUM_OID_INFO visit);
}
