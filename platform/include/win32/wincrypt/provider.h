// Provider contexts, keys and hashes.
#pragma once

#include <wincrypt/types.h>

// Declares the provider, key and hash calls of CryptoAPI together with the numbers that they take.
// A caller first acquires a provider context; keys and hashes are then made under that handle and
// get handles of their own, which the encrypting, signing and verifying calls take. Results of
// varying size leave through a buffer and a DWORD that holds its size, so a caller can ask for the
// size first and fetch the data with a second call. Contexts, keys and hashes each have their own
// call that gives the handle back.
constexpr DWORD PROV_RSA_FULL = 1;
constexpr DWORD PROV_RSA_AES = 24;

// The names are char16_t literals because WCHAR is char16_t on this platform; an L"" literal has
// another type and would not convert to LPCWSTR.
constexpr WCHAR MS_DEF_PROV_W[] = u"Microsoft Base Cryptographic Provider v1.0";
constexpr WCHAR MS_STRONG_PROV_W[] = u"Microsoft Strong Cryptographic Provider";
constexpr WCHAR MS_ENH_RSA_AES_PROV_W[] = u"Microsoft Enhanced RSA and AES Cryptographic Provider";

constexpr DWORD AT_KEYEXCHANGE = 1;
constexpr DWORD AT_SIGNATURE = 2;

// The class sits in bits 13 to 15 of an ALG_ID and is a number, not a set of flags: compare it
// whole, after GET_ALG_CLASS.
constexpr ALG_ID ALG_CLASS_SIGNATURE = 0x2000;
constexpr ALG_ID ALG_CLASS_MSG_ENCRYPT = 0x4000;
constexpr ALG_ID ALG_CLASS_DATA_ENCRYPT = 0x6000;
constexpr ALG_ID ALG_CLASS_HASH = 0x8000;
constexpr ALG_ID ALG_CLASS_KEY_EXCHANGE = 0xA000;
// Keeps the top three of the 16 bits: CALG_SHA_256 gives 0x800C & 0xE000 = 0x8000, the hash class,
// and CALG_RSA_KEYX gives 0xA400 & 0xE000 = 0xA000, key exchange.
constexpr ALG_ID GET_ALG_CLASS(ALG_ID algorithm) { return algorithm & 0xE000; }

constexpr ALG_ID CALG_RSA_SIGN = 0x2400;
constexpr ALG_ID CALG_MD5 = 0x8003;
constexpr ALG_ID CALG_SHA1 = 0x8004;
constexpr ALG_ID CALG_SHA_256 = 0x800C;
constexpr ALG_ID CALG_SHA_384 = 0x800D;
constexpr ALG_ID CALG_SHA_512 = 0x800E;
constexpr ALG_ID CALG_RSA_KEYX = 0xA400;

// CryptAcquireContextW
constexpr DWORD CRYPT_NEWKEYSET = 0x08;
// With this flag the call deletes the container and opens nothing, so the handle that it leaves is
// 0 and needs no release.
constexpr DWORD CRYPT_DELETEKEYSET = 0x10;
constexpr DWORD CRYPT_MACHINE_KEYSET = 0x20;
constexpr DWORD CRYPT_SILENT = 0x40;
// Four bits at once. Compare all of them, as in (flags & CRYPT_VERIFYCONTEXT) ==
// CRYPT_VERIFYCONTEXT, since a test for nonzero would accept any single one.
constexpr DWORD CRYPT_VERIFYCONTEXT = 0xF0000000;

// CryptGenKey and CryptImportKey. The upper 16 bits of the former's flags are the key's length.
constexpr DWORD CRYPT_EXPORTABLE = 0x0001;
constexpr DWORD CRYPT_USER_PROTECTED = 0x0002;
constexpr DWORD CRYPT_PREGEN = 0x0040;
constexpr DWORD CRYPT_ARCHIVABLE = 0x4000;
// The highest bit that a flag can use here, just below the key length. An exportable key of 2048
// bits is asked for with 2048 << 16 | CRYPT_EXPORTABLE = 0x08000001.
constexpr DWORD CRYPT_FORCE_KEY_PROTECTION_HIGH = 0x8000;

// Provider parameters
constexpr DWORD PP_CLIENT_HWND = 1;
constexpr DWORD PP_ENUMCONTAINERS = 2;
constexpr DWORD PP_NAME = 4;
constexpr DWORD PP_VERSION = 5;
constexpr DWORD PP_CONTAINER = 6;
constexpr DWORD PP_PROVTYPE = 16;
constexpr DWORD PP_ENUMALGS_EX = 22;
constexpr DWORD PP_KEYSET_TYPE = 27;
constexpr DWORD PP_KEYEXCHANGE_PIN = 32;
constexpr DWORD PP_SIGNATURE_PIN = 33;
constexpr DWORD PP_SIG_KEYSIZE_INC = 34;
constexpr DWORD PP_KEYX_KEYSIZE_INC = 35;
constexpr DWORD PP_UNIQUE_CONTAINER = 36;
constexpr DWORD PP_KEYSPEC = 39;
constexpr DWORD PP_USER_CERTSTORE = 42;

// Starts a PP_ENUM... list again from its first record; CRYPT_NEXT goes on from where the
// context's last call stopped.
constexpr DWORD CRYPT_FIRST = 1;
constexpr DWORD CRYPT_NEXT = 2;

// One record of PP_ENUMALGS_EX. The members add up to 88 bytes with no padding between them: six
// DWORDs, 20 characters, one DWORD and 40 characters. Changing a width or the order would break
// callers that read the raw buffer as this struct.
struct PROV_ENUMALGS_EX {
  ALG_ID aiAlgid;
  DWORD dwDefaultLen;
  DWORD dwMinLen;
  DWORD dwMaxLen;
  DWORD dwProtocols;
  DWORD dwNameLen;
  char szName[20];
  DWORD dwLongNameLen;
  char szLongName[40];
};

// Key parameters
constexpr DWORD KP_IV = 1;
constexpr DWORD KP_PADDING = 3;
constexpr DWORD KP_MODE = 4;
constexpr DWORD KP_PERMISSIONS = 6;
constexpr DWORD KP_ALGID = 7;
constexpr DWORD KP_BLOCKLEN = 8;
constexpr DWORD KP_KEYLEN = 9;
constexpr DWORD KP_X = 14;
constexpr DWORD KP_CERTIFICATE = 26;

// KP_MODE and KP_PADDING
constexpr DWORD CRYPT_MODE_CBC = 1;
constexpr DWORD CRYPT_MODE_ECB = 2;
constexpr DWORD CRYPT_MODE_OFB = 3;
constexpr DWORD CRYPT_MODE_CFB = 4;
// Has the same value as CRYPT_MODE_CBC; only the parameter passed beside it, KP_PADDING or
// KP_MODE, tells them apart.
constexpr DWORD PKCS5_PADDING = 1;

// CryptExportKey and CryptImportKey
constexpr BYTE SIMPLEBLOB = 0x1;
constexpr BYTE PUBLICKEYBLOB = 0x6;
constexpr BYTE PUBLICKEYBLOBEX = 0xA;

// The header at the start of an exported key: 1 + 1 + 2 + 4 = 8 bytes without padding, so the
// key's own data begins at offset 8.
struct PUBLICKEYSTRUC {
  BYTE bType;
  BYTE bVersion;
  WORD reserved;
  ALG_ID aiKeyAlg;
};
using BLOBHEADER = PUBLICKEYSTRUC;

// KP_PERMISSIONS
constexpr DWORD CRYPT_ENCRYPT = 0x01;
constexpr DWORD CRYPT_DECRYPT = 0x02;
constexpr DWORD CRYPT_EXPORT = 0x04;

// Hash parameters
constexpr DWORD HP_ALGID = 1;
constexpr DWORD HP_HASHVAL = 2;
// Asks for the length of the value in bytes, which depends on the algorithm alone: 32 for
// CALG_SHA_256, 64 for CALG_SHA_512.
constexpr DWORD HP_HASHSIZE = 4;

extern "C" {
BOOL CryptAcquireContextW(HCRYPTPROV* provider, LPCWSTR container, LPCWSTR providerName,
                          DWORD providerType, DWORD flags);
// Each added reference needs a CryptReleaseContext of its own, besides the one for the acquired
// handle.
BOOL CryptContextAddRef(HCRYPTPROV provider, DWORD* reserved, DWORD flags);
BOOL CryptReleaseContext(HCRYPTPROV provider, DWORD flags);
BOOL CryptGetProvParam(HCRYPTPROV provider, DWORD parameter, BYTE* data, DWORD* size, DWORD flags);
BOOL CryptSetProvParam(HCRYPTPROV provider, DWORD parameter, const BYTE* data, DWORD flags);
BOOL CryptGenRandom(HCRYPTPROV provider, DWORD size, BYTE* data);
// Count `index` up from 0 until the call fails with ERROR_NO_MORE_ITEMS.
BOOL CryptEnumProvidersW(DWORD index, DWORD* reserved, DWORD flags, DWORD* type, LPWSTR name,
                         DWORD* size);
BOOL CryptEnumProviderTypesA(DWORD index, DWORD* reserved, DWORD flags, DWORD* type, LPSTR name,
                             DWORD* size);

BOOL CryptGenKey(HCRYPTPROV provider, ALG_ID algorithm, DWORD flags, HCRYPTKEY* key);
BOOL CryptDeriveKey(HCRYPTPROV provider, ALG_ID algorithm, HCRYPTHASH base, DWORD flags,
                    HCRYPTKEY* key);
BOOL CryptGetUserKey(HCRYPTPROV provider, DWORD keySpec, HCRYPTKEY* key);
BOOL CryptImportKey(HCRYPTPROV provider, const BYTE* blob, DWORD size, HCRYPTKEY wrappingKey,
                    DWORD flags, HCRYPTKEY* key);
BOOL CryptExportKey(HCRYPTKEY key, HCRYPTKEY wrappingKey, DWORD blobType, DWORD flags, BYTE* blob,
                    DWORD* size);
BOOL CryptGetKeyParam(HCRYPTKEY key, DWORD parameter, BYTE* data, DWORD* size, DWORD flags);
BOOL CryptSetKeyParam(HCRYPTKEY key, DWORD parameter, const BYTE* data, DWORD flags);
BOOL CryptDestroyKey(HCRYPTKEY key);
// Works in place: `data` holds the clear text and receives the ciphertext, `length` goes in as the
// first's size and comes out as the second's. `capacity` is the size of the whole buffer and must
// leave room for padding: 16 bytes under AES-CBC with PKCS5_PADDING become 32.
BOOL CryptEncrypt(HCRYPTKEY key, HCRYPTHASH hash, BOOL final, DWORD flags, BYTE* data,
                  DWORD* length, DWORD capacity);
// In place too; with `final` set the padding is taken off, so `length` can come out smaller than
// it went in.
BOOL CryptDecrypt(HCRYPTKEY key, HCRYPTHASH hash, BOOL final, DWORD flags, BYTE* data,
                  DWORD* length);
BOOL CryptImportPublicKeyInfo(HCRYPTPROV provider, DWORD encoding, CERT_PUBLIC_KEY_INFO* info,
                              HCRYPTKEY* key);
BOOL CryptExportPublicKeyInfo(HCRYPTPROV provider, DWORD keySpec, DWORD encoding,
                              CERT_PUBLIC_KEY_INFO* info, DWORD* size);

BOOL CryptCreateHash(HCRYPTPROV provider, ALG_ID algorithm, HCRYPTKEY key, DWORD flags,
                     HCRYPTHASH* hash);
BOOL CryptHashData(HCRYPTHASH hash, const BYTE* data, DWORD size, DWORD flags);
BOOL CryptGetHashParam(HCRYPTHASH hash, DWORD parameter, BYTE* data, DWORD* size, DWORD flags);
BOOL CryptSetHashParam(HCRYPTHASH hash, DWORD parameter, const BYTE* data, DWORD flags);
BOOL CryptDestroyHash(HCRYPTHASH hash);
BOOL CryptSignHashW(HCRYPTHASH hash, DWORD keySpec, LPCWSTR description, DWORD flags,
                    BYTE* signature, DWORD* size);
BOOL CryptVerifySignatureW(HCRYPTHASH hash, const BYTE* signature, DWORD size, HCRYPTKEY key,
                           LPCWSTR description, DWORD flags);
}
