// Handles and records that all of CryptoAPI shares.
#pragma once

#include <windows.h>

using ALG_ID = unsigned int;
using HCRYPTPROV = ULONG_PTR;
using HCRYPTKEY = ULONG_PTR;
using HCRYPTHASH = ULONG_PTR;
using HCRYPTPROV_OR_NCRYPT_KEY_HANDLE = ULONG_PTR;
using HCERTSTORE = void*;
using HCRYPTMSG = void*;

constexpr DWORD X509_ASN_ENCODING = 0x00000001;
// Occupies the upper half, so it can be joined with the certificate encoding of the lower half:
// both together are 0x00010001.
constexpr DWORD PKCS_7_ASN_ENCODING = 0x00010000;

// A length and a bare pointer: copying the struct shares the bytes, and nothing here frees them.
// The names below are aliases of this one type, so overloads cannot tell them apart.
struct CRYPT_DATA_BLOB {
  DWORD cbData;
  BYTE* pbData;
};
using CRYPT_INTEGER_BLOB = CRYPT_DATA_BLOB;  // least significant byte first
using CRYPT_OBJID_BLOB = CRYPT_DATA_BLOB;
using CRYPT_ATTR_BLOB = CRYPT_DATA_BLOB;
using CRYPT_HASH_BLOB = CRYPT_DATA_BLOB;
using CRYPT_DER_BLOB = CRYPT_DATA_BLOB;
using CERT_NAME_BLOB = CRYPT_DATA_BLOB;
using CERT_BLOB = CRYPT_DATA_BLOB;
using CRL_BLOB = CRYPT_DATA_BLOB;
using DATA_BLOB = CRYPT_DATA_BLOB;

// `cUnusedBits` counts the low bits of the last byte that do not belong to the value: 2 bytes with
// 3 unused bits hold 13 bits.
struct CRYPT_BIT_BLOB {
  DWORD cbData;
  BYTE* pbData;
  DWORD cUnusedBits;
};

struct CRYPT_ALGORITHM_IDENTIFIER {
  LPSTR pszObjId;
  CRYPT_OBJID_BLOB Parameters;
};

struct CERT_PUBLIC_KEY_INFO {
  CRYPT_ALGORITHM_IDENTIFIER Algorithm;
  CRYPT_BIT_BLOB PublicKey;
};

struct CERT_EXTENSION {
  LPSTR pszObjId;
  BOOL fCritical;
  CRYPT_OBJID_BLOB Value;
};

struct CRYPT_ATTRIBUTE {
  LPSTR pszObjId;
  DWORD cValue;
  CRYPT_ATTR_BLOB* rgValue;
};

struct CRYPT_ATTRIBUTES {
  DWORD cAttr;
  CRYPT_ATTRIBUTE* rgAttr;
};

struct CERT_ENHKEY_USAGE {
  DWORD cUsageIdentifier;
  LPSTR* rgpszUsageIdentifier;
};

struct CERT_ISSUER_SERIAL_NUMBER {
  CERT_NAME_BLOB Issuer;
  CRYPT_INTEGER_BLOB SerialNumber;
};

constexpr DWORD CERT_ID_ISSUER_SERIAL_NUMBER = 1;
constexpr DWORD CERT_ID_KEY_IDENTIFIER = 2;
constexpr DWORD CERT_ID_SHA1_HASH = 3;

// `dwIdChoice` tells which member of the union is valid; set it together with that member and
// check it before reading one.
struct CERT_ID {
  DWORD dwIdChoice;
  union {
    CERT_ISSUER_SERIAL_NUMBER IssuerSerialNumber;
    CRYPT_HASH_BLOB KeyId;
    CRYPT_HASH_BLOB HashId;
  };
};
