// Certificate stores.
#pragma once

#include <wincrypt/certificate.h>

// Declares the calls that open, fill, search, save and close certificate stores. The kinds of
// store are small numbers cast to LPCSTR, because CertOpenStore takes either such a number or a
// name in one parameter; compare them as pointers and never read them as text. They are macros
// since a reinterpret_cast cannot initialize a constexpr. Certificates and CRLs come out of a
// store as contexts that the caller has to free, and the store handle itself is given back with
// CertCloseStore.
#define CERT_STORE_PROV_MSG (reinterpret_cast<LPCSTR>(1))
#define CERT_STORE_PROV_MEMORY (reinterpret_cast<LPCSTR>(2))
#define CERT_STORE_PROV_PKCS7 (reinterpret_cast<LPCSTR>(5))
#define CERT_STORE_PROV_SERIALIZED (reinterpret_cast<LPCSTR>(6))
#define CERT_STORE_PROV_SYSTEM_A (reinterpret_cast<LPCSTR>(9))
#define CERT_STORE_PROV_SYSTEM_W (reinterpret_cast<LPCSTR>(10))
#define CERT_STORE_PROV_COLLECTION (reinterpret_cast<LPCSTR>(11))

// CertOpenStore
constexpr DWORD CERT_STORE_SET_LOCALIZED_NAME_FLAG = 0x00002;
constexpr DWORD CERT_STORE_DEFER_CLOSE_UNTIL_LAST_FREE_FLAG = 0x00004;
constexpr DWORD CERT_STORE_ENUM_ARCHIVED_FLAG = 0x00200;
constexpr DWORD CERT_STORE_CREATE_NEW_FLAG = 0x02000;
constexpr DWORD CERT_STORE_OPEN_EXISTING_FLAG = 0x04000;
constexpr DWORD CERT_STORE_READONLY_FLAG = 0x08000;
constexpr DWORD CERT_SYSTEM_STORE_CURRENT_USER = 0x10000;
// The place of a system store is a number in the upper half of the flags (1 << 16 for the user, 2
// << 16 for the machine), while the flags above use the lower half.
constexpr DWORD CERT_SYSTEM_STORE_LOCAL_MACHINE = 0x20000;

// What to do when the store already holds the certificate or CRL that is added
constexpr DWORD CERT_STORE_ADD_NEW = 1;
// Keeps the stored item and succeeds, where CERT_STORE_ADD_NEW fails on a duplicate.
constexpr DWORD CERT_STORE_ADD_USE_EXISTING = 2;
constexpr DWORD CERT_STORE_ADD_REPLACE_EXISTING = 3;
constexpr DWORD CERT_STORE_ADD_ALWAYS = 4;
constexpr DWORD CERT_STORE_ADD_NEWER = 6;

// CertFindCertificateInStore
constexpr DWORD CERT_FIND_SHA1_HASH = 0x010000;
constexpr DWORD CERT_FIND_PUBLIC_KEY = 0x060000;
constexpr DWORD CERT_FIND_ISSUER_STR_W = 0x080004;
// The upper half says how to compare and the lower half which field: 8 is a search for wide text,
// 7 the subject and 4 the issuer, as in the line above.
constexpr DWORD CERT_FIND_SUBJECT_STR_W = 0x080007;
constexpr DWORD CERT_FIND_ENHKEY_USAGE = 0x0A0000;
constexpr DWORD CERT_FIND_EXISTING = 0x0D0000;
constexpr DWORD CERT_FIND_CERT_ID = 0x100000;

// With CERT_FIND_ENHKEY_USAGE: a certificate that names no usage is good for all.
constexpr DWORD CERT_FIND_OPTIONAL_ENHKEY_USAGE_FLAG = 1;

// CertSaveStore
constexpr DWORD CERT_STORE_SAVE_AS_STORE = 1;
constexpr DWORD CERT_STORE_SAVE_AS_PKCS7 = 2;
// Equal to CERT_STORE_SAVE_AS_PKCS7 but meant for another parameter: this one is
// `destinationKind`, the other is `format`.
constexpr DWORD CERT_STORE_SAVE_TO_MEMORY = 2;

// PFXImportCertStore, which also takes CRYPT_EXPORTABLE, CRYPT_USER_PROTECTED, CRYPT_MACHINE_KEYSET
constexpr DWORD CRYPT_USER_KEYSET = 0x1000;

extern "C" {
HCERTSTORE CertOpenStore(LPCSTR kind, DWORD encoding, HCRYPTPROV provider, DWORD flags,
                         const void* parameter);
HCERTSTORE PFXImportCertStore(CRYPT_DATA_BLOB* pfx, LPCWSTR password, DWORD flags);
// Gives a further reference to the same store, not a copy of its contents; each reference needs
// its own CertCloseStore.
HCERTSTORE CertDuplicateStore(HCERTSTORE store);
BOOL CertCloseStore(HCERTSTORE store, DWORD flags);
BOOL CertAddStoreToCollection(HCERTSTORE collection, HCERTSTORE member, DWORD flags,
                              DWORD priority);
BOOL CertSaveStore(HCERTSTORE store, DWORD encoding, DWORD format, DWORD destinationKind,
                   void* destination, DWORD flags);

BOOL CertAddCertificateContextToStore(HCERTSTORE store, PCCERT_CONTEXT certificate,
                                      DWORD disposition, PCCERT_CONTEXT* stored);
// Frees the context that it is given, so the caller must not use or free it afterwards. To delete
// while enumerating, pass a duplicate.
BOOL CertDeleteCertificateFromStore(PCCERT_CONTEXT certificate);
// Start with a null `previous` and pass in the last result each time. The call frees `previous`,
// so a loop frees nothing itself unless it stops early, when the context in hand is the caller's
// to free.
PCCERT_CONTEXT CertEnumCertificatesInStore(HCERTSTORE store, PCCERT_CONTEXT previous);
// Takes over `previous` in the same way. The type of what `criterion` points to follows from
// `type`: wide text for CERT_FIND_SUBJECT_STR_W, a CERT_ID for CERT_FIND_CERT_ID.
PCCERT_CONTEXT CertFindCertificateInStore(HCERTSTORE store, DWORD encoding, DWORD flags, DWORD type,
                                          const void* criterion, PCCERT_CONTEXT previous);
PCCERT_CONTEXT CertGetSubjectCertificateFromStore(HCERTSTORE store, DWORD encoding,
                                                  CERT_INFO* issuerAndSerial);

BOOL CertAddCRLContextToStore(HCERTSTORE store, PCCRL_CONTEXT crl, DWORD disposition,
                              PCCRL_CONTEXT* stored);
BOOL CertDeleteCRLFromStore(PCCRL_CONTEXT crl);
PCCRL_CONTEXT CertEnumCRLsInStore(HCERTSTORE store, PCCRL_CONTEXT previous);
}
