// Conversions between records, their DER encodings and text.
#pragma once

#include <wincrypt/certificate.h>

// Converts in three ways: bytes to and from text, records to and from DER, and DER to readable
// text. The text calls choose their format by a number with modifier flags, the record calls by a
// structure type that must match the record behind a void pointer. Callers usually make two calls,
// the first without a buffer to learn the size and the second to fill it.
constexpr DWORD CRYPT_STRING_BASE64HEADER = 0;
constexpr DWORD CRYPT_STRING_BASE64 = 1;
constexpr DWORD CRYPT_STRING_BINARY = 2;
constexpr DWORD CRYPT_STRING_BASE64REQUESTHEADER = 3;
constexpr DWORD CRYPT_STRING_HEX = 4;
constexpr DWORD CRYPT_STRING_HEXASCII = 5;
constexpr DWORD CRYPT_STRING_BASE64_ANY = 6;
constexpr DWORD CRYPT_STRING_ANY = 7;
constexpr DWORD CRYPT_STRING_HEX_ANY = 8;
constexpr DWORD CRYPT_STRING_BASE64X509CRLHEADER = 9;
constexpr DWORD CRYPT_STRING_HEXADDR = 10;
constexpr DWORD CRYPT_STRING_HEXASCIIADDR = 11;
constexpr DWORD CRYPT_STRING_HEXRAW = 12;
// From here on the values are modifiers to be combined with one of the formats above, which are
// plain numbers and not bits: CRYPT_STRING_BASE64 with CRYPT_STRING_NOCRLF is 0x40000001. Mask the
// modifiers off and compare the rest, since CRYPT_STRING_BASE64HEADER is 0 and cannot be tested as
// a bit.
constexpr DWORD CRYPT_STRING_STRICT = 0x20000000;
constexpr DWORD CRYPT_STRING_NOCRLF = 0x40000000;
constexpr DWORD CRYPT_STRING_NOCR = 0x80000000;

// Structure types. A small number or an object identifier names the record and its encoding.
#define X509_CERT (reinterpret_cast<LPCSTR>(1))                       // CERT_SIGNED_CONTENT_INFO
#define X509_CERT_TO_BE_SIGNED (reinterpret_cast<LPCSTR>(2))          // CERT_INFO
#define X509_CERT_REQUEST_TO_BE_SIGNED (reinterpret_cast<LPCSTR>(4))  // CERT_REQUEST_INFO
#define X509_EXTENSIONS (reinterpret_cast<LPCSTR>(5))                 // CERT_EXTENSIONS
#define X509_ALTERNATE_NAME (reinterpret_cast<LPCSTR>(12))            // CERT_ALT_NAME_INFO
#define X509_BASIC_CONSTRAINTS (reinterpret_cast<LPCSTR>(13))         // CERT_BASIC_CONSTRAINTS_INFO
#define X509_KEY_USAGE (reinterpret_cast<LPCSTR>(14))                 // CRYPT_BIT_BLOB
#define X509_BASIC_CONSTRAINTS2 (reinterpret_cast<LPCSTR>(15))  // CERT_BASIC_CONSTRAINTS2_INFO
#define X509_CERT_POLICIES (reinterpret_cast<LPCSTR>(16))       // CERT_POLICIES_INFO
#define X509_UNICODE_ANY_STRING (reinterpret_cast<LPCSTR>(24))  // CERT_NAME_VALUE, as UTF-16
#define X509_OCTET_STRING (reinterpret_cast<LPCSTR>(25))        // CRYPT_DATA_BLOB
#define X509_BITS (reinterpret_cast<LPCSTR>(26))                // CRYPT_BIT_BLOB
#define X509_INTEGER (reinterpret_cast<LPCSTR>(27))             // int
#define X509_CHOICE_OF_TIME (reinterpret_cast<LPCSTR>(30))      // FILETIME
#define X509_AUTHORITY_KEY_ID2 (reinterpret_cast<LPCSTR>(31))   // CERT_AUTHORITY_KEY_ID2_INFO
#define X509_ENHANCED_KEY_USAGE (reinterpret_cast<LPCSTR>(36))  // CERT_ENHKEY_USAGE
#define PKCS_SMIME_CAPABILITIES (reinterpret_cast<LPCSTR>(42))  // CRYPT_SMIME_CAPABILITIES
#define X509_PKIX_POLICY_QUALIFIER_USERNOTICE (reinterpret_cast<LPCSTR>(46))
#define X509_CERTIFICATE_TEMPLATE (reinterpret_cast<LPCSTR>(64))  // CERT_TEMPLATE_EXT
#define szOID_RSA_signingTime "1.2.840.113549.1.9.5"              // FILETIME

struct CRYPT_SEQUENCE_OF_ANY {
  DWORD cValue;
  CRYPT_DER_BLOB* rgValue;
};

constexpr DWORD CRYPT_DECODE_SHARE_OID_STRING_FLAG = 4;

constexpr DWORD CRYPT_FORMAT_STR_MULTI_LINE = 1;

extern "C" {
// A `length` of 0 means that the text runs to its terminator. With one of the ANY formats,
// `formatFound` tells which format matched.
BOOL CryptStringToBinaryA(LPCSTR text, DWORD length, DWORD flags, BYTE* data, DWORD* size,
                          DWORD* skipped, DWORD* formatFound);
BOOL CryptStringToBinaryW(LPCWSTR text, DWORD length, DWORD flags, BYTE* data, DWORD* size,
                          DWORD* skipped, DWORD* formatFound);
// `length` includes the terminator when only the size is asked for, but not after the text is
// written: 3 bytes as Base64 with CRYPT_STRING_NOCRLF answer 5 first and then 4.
BOOL CryptBinaryToStringA(const BYTE* data, DWORD size, DWORD flags, LPSTR text, DWORD* length);
BOOL CryptBinaryToStringW(const BYTE* data, DWORD size, DWORD flags, LPWSTR text, DWORD* length);

BOOL CryptEncodeObject(DWORD encoding, LPCSTR type, const void* record, BYTE* encoded, DWORD* size);
// The size covers the record and the data its pointers lead to, so it can exceed the sizeof of the
// record. Those pointers may lead into the same buffer, so keep that buffer alive and do not move
// its bytes elsewhere.
BOOL CryptDecodeObject(DWORD encoding, LPCSTR type, const BYTE* encoded, DWORD encodedSize,
                       DWORD flags, void* record, DWORD* size);
// `size` counts bytes although the text is UTF-16: 10 characters and the terminator take 22.
BOOL CryptFormatObject(DWORD encoding, DWORD formatType, DWORD flags, void* reserved, LPCSTR type,
                       const BYTE* encoded, DWORD encodedSize, void* text, DWORD* size);

// The answer is in bits, and 0 means failure.
DWORD CertGetPublicKeyLength(DWORD encoding, CERT_PUBLIC_KEY_INFO* key);
BOOL CryptHashCertificate(HCRYPTPROV provider, ALG_ID algorithm, DWORD flags, const BYTE* data,
                          DWORD dataSize, BYTE* hash, DWORD* size);
}
