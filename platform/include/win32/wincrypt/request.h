// Certificate requests, and the signing of requests and certificates.
#pragma once

#include <wincrypt/certificate.h>

// The types of a request's attributes
#define szOID_RSA_certExtensions "1.2.840.113549.1.9.14"
#define szOID_CERT_EXTENSIONS "1.3.6.1.4.1.311.2.1.14"
#define szOID_ENROLLMENT_NAME_VALUE_PAIR "1.3.6.1.4.1.311.13.2.1"

constexpr DWORD CERT_REQUEST_V1 = 0;

struct CERT_REQUEST_INFO {
  DWORD dwVersion;
  CERT_NAME_BLOB Subject;
  CERT_PUBLIC_KEY_INFO SubjectPublicKeyInfo;
  DWORD cAttribute;
  CRYPT_ATTRIBUTE* rgAttribute;
};

struct CRYPT_ENROLLMENT_NAME_VALUE_PAIR {
  LPWSTR pwszName;
  LPWSTR pwszValue;
};

struct CERT_SIGNED_CONTENT_INFO {
  CRYPT_DER_BLOB ToBeSigned;
  CRYPT_ALGORITHM_IDENTIFIER SignatureAlgorithm;
  CRYPT_BIT_BLOB Signature;  // in the byte order of CryptSignHashW
};

extern "C" {
// Every call signs, also one that only asks for the size.
BOOL CryptSignAndEncodeCertificate(HCRYPTPROV_OR_NCRYPT_KEY_HANDLE provider, DWORD keySpec,
                                   DWORD encoding, LPCSTR type, const void* record,
                                   CRYPT_ALGORITHM_IDENTIFIER* algorithm, const void* hashInfo,
                                   BYTE* encoded, DWORD* size);
}
