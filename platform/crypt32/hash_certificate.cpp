// Hashing in one call, without a provider.

#include "base/sized_call.h"
#include "ossl/ossl.h"

using namespace Dedidav;

BOOL CryptHashCertificate(HCRYPTPROV, ALG_ID algorithm, DWORD flags, const BYTE* data,
                          DWORD dataSize, BYTE* hash, DWORD* size) {
  return GuardApi([&] {
    Require(flags == 0, NTE_BAD_FLAGS);
    // The lookup stays within the hash group, so the ALG_ID of a cipher or a signature finds
    // nothing and ends in NTE_BAD_ALGID before any data is hashed.
    const PCCRYPT_OID_INFO info =
        CryptFindOIDInfo(CRYPT_OID_INFO_ALGID_KEY, &algorithm, CRYPT_HASH_ALG_OID_GROUP_ID);
    Require(info != nullptr, NTE_BAD_ALGID);
    Answer(Ossl::Digest(Ossl::DigestByOid(info->pszOID), {data, dataSize}), hash, size);
  });
}
