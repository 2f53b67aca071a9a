// The decoders that the message library adds to CryptDecodeObject for the attributes by which a
// signer names its certificate. Windows' own headers lack them, so this file serves both systems.
#pragma once

#include <windows.h>

#include <wincrypt.h>

// The structure types.
constexpr char kSigningCertificateType[] = "{272ED084-4C55-42A9-AD88-A1502D9ED755}";
constexpr char kSigningCertificateV2Type[] = "{42AB327A-BE56-4899-9B81-1BF2F3C5E154}";
constexpr char kOtherSigningCertificateType[] = "{410F6306-0ADE-4485-80CC-462DEB3AD109}";

// The issuer and the serial number are empty when the attribute has none.
struct Sha1CertificateId {
  CRYPT_HASH_BLOB hash;
  CERT_NAME_BLOB issuer;
  CRYPT_INTEGER_BLOB serialNumber;
};

struct HashedCertificateId {
  CRYPT_ALGORITHM_IDENTIFIER hashAlgorithm;
  CRYPT_HASH_BLOB hash;
  CERT_NAME_BLOB issuer;
  CRYPT_INTEGER_BLOB serialNumber;
};

// kSigningCertificateType gives Sha1CertificateId records, the other two HashedCertificateId.
template <class Id>
struct SigningCertificateIds {
  DWORD count;
  Id* ids;
};
