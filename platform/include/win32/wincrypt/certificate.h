// Certificate and CRL contexts with their properties.
#pragma once

#include <wincrypt/types.h>

// Holds certificates and CRLs as contexts, which keep the DER bytes next to the records decoded
// from them. A Create call makes a context from encoded bytes, and the Duplicate and Free calls
// count its users. Properties are attached to a context by id and stay outside the signed
// encoding. CRYPT_KEY_PROV_INFO is one of them, and leads from a certificate to its private key.
constexpr DWORD CERT_V1 = 0;
constexpr DWORD CERT_V3 = 2;

struct CERT_INFO {
  DWORD dwVersion;
  // The least significant byte comes first, the reverse of the DER encoding: serial number 0x0102
  // is held as 02 01.
  CRYPT_INTEGER_BLOB SerialNumber;
  CRYPT_ALGORITHM_IDENTIFIER SignatureAlgorithm;
  CERT_NAME_BLOB Issuer;
  FILETIME NotBefore;
  FILETIME NotAfter;
  CERT_NAME_BLOB Subject;
  CERT_PUBLIC_KEY_INFO SubjectPublicKeyInfo;
  CRYPT_BIT_BLOB IssuerUniqueId;
  CRYPT_BIT_BLOB SubjectUniqueId;
  DWORD cExtension;
  CERT_EXTENSION* rgExtension;
};
using PCERT_INFO = CERT_INFO*;

struct CERT_CONTEXT {
  DWORD dwCertEncodingType;
  BYTE* pbCertEncoded;
  DWORD cbCertEncoded;
  CERT_INFO* pCertInfo;
  HCERTSTORE hCertStore;
};
using PCCERT_CONTEXT = const CERT_CONTEXT*;

struct CRL_ENTRY {
  CRYPT_INTEGER_BLOB SerialNumber;
  FILETIME RevocationDate;
  DWORD cExtension;
  CERT_EXTENSION* rgExtension;
};

struct CRL_INFO {
  DWORD dwVersion;
  CRYPT_ALGORITHM_IDENTIFIER SignatureAlgorithm;
  CERT_NAME_BLOB Issuer;
  FILETIME ThisUpdate;
  // All zeros when the CRL names no next update, so test for that before comparing it with the
  // current time.
  FILETIME NextUpdate;
  DWORD cCRLEntry;
  CRL_ENTRY* rgCRLEntry;
  DWORD cExtension;
  CERT_EXTENSION* rgExtension;
};

struct CRL_CONTEXT {
  DWORD dwCertEncodingType;
  BYTE* pbCrlEncoded;
  DWORD cbCrlEncoded;
  CRL_INFO* pCrlInfo;
  HCERTSTORE hCertStore;
};
using PCCRL_CONTEXT = const CRL_CONTEXT*;

constexpr DWORD CERT_KEY_PROV_INFO_PROP_ID = 2;
constexpr DWORD CERT_SHA1_HASH_PROP_ID = 3;
constexpr DWORD CERT_MD5_HASH_PROP_ID = 4;
constexpr DWORD CERT_KEY_SPEC_PROP_ID = 6;
constexpr DWORD CERT_ENHKEY_USAGE_PROP_ID = 9;
constexpr DWORD CERT_FRIENDLY_NAME_PROP_ID = 11;
constexpr DWORD CERT_DESCRIPTION_PROP_ID = 13;
// The presence of this property is what counts, and its data may be empty, so judge by whether the
// query succeeds.
constexpr DWORD CERT_ARCHIVED_PROP_ID = 19;
constexpr DWORD CERT_KEY_IDENTIFIER_PROP_ID = 20;
constexpr DWORD CERT_PUBKEY_ALG_PARA_PROP_ID = 22;

struct CRYPT_KEY_PROV_PARAM {
  DWORD dwParam;
  BYTE* pbData;
  DWORD cbData;
  DWORD dwFlags;
};

// A certificate's link to its private key.
struct CRYPT_KEY_PROV_INFO {
  LPWSTR pwszContainerName;
  LPWSTR pwszProvName;
  // Zero means that pwszProvName names a key storage provider and not one of CryptoAPI's.
  DWORD dwProvType;
  DWORD dwFlags;
  DWORD cProvParam;
  CRYPT_KEY_PROV_PARAM* rgProvParam;
  DWORD dwKeySpec;
};

constexpr DWORD CERT_SET_KEY_PROV_HANDLE_PROP_ID = 1;
constexpr DWORD CERT_SET_KEY_CONTEXT_PROP_ID = 1;

constexpr DWORD CRYPT_ACQUIRE_USE_PROV_INFO_FLAG = 0x02;
constexpr DWORD CRYPT_ACQUIRE_SILENT_FLAG = 0x40;

extern "C" {
PCCERT_CONTEXT CertCreateCertificateContext(DWORD encoding, const BYTE* encoded, DWORD size);
PCCERT_CONTEXT CertDuplicateCertificateContext(PCCERT_CONTEXT certificate);
BOOL CertFreeCertificateContext(PCCERT_CONTEXT certificate);
BOOL CertGetCertificateContextProperty(PCCERT_CONTEXT certificate, DWORD id, void* data,
                                       DWORD* size);
BOOL CertSetCertificateContextProperty(PCCERT_CONTEXT certificate, DWORD id, DWORD flags,
                                       const void* data);
// Start with 0 and pass each answer back in as `previousId`; an answer of 0 ends the walk.
DWORD CertEnumCertificateContextProperties(PCCERT_CONTEXT certificate, DWORD previousId);
// The handle may be a CryptoAPI provider or a key storage key, and the two have different release
// functions. Release it only when `callerFrees` comes back true, since otherwise the certificate
// may still hold it.
BOOL CryptAcquireCertificatePrivateKey(PCCERT_CONTEXT certificate, DWORD flags, void* reserved,
                                       HCRYPTPROV_OR_NCRYPT_KEY_HANDLE* provider, DWORD* keySpec,
                                       BOOL* callerFrees);

PCCRL_CONTEXT CertCreateCRLContext(DWORD encoding, const BYTE* encoded, DWORD size);
PCCRL_CONTEXT CertDuplicateCRLContext(PCCRL_CONTEXT crl);
BOOL CertFreeCRLContext(PCCRL_CONTEXT crl);
BOOL CertGetCRLContextProperty(PCCRL_CONTEXT crl, DWORD id, void* data, DWORD* size);

// The answer points into `extensions`, or is null if none has this identifier, so it must not
// outlive that array.
CERT_EXTENSION* CertFindExtension(LPCSTR oid, DWORD count, CERT_EXTENSION extensions[]);
}
