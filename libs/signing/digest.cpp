/*
 * Hashes data with OpenSSL once CryptoAPI's OID tables have settled which digest is meant. Digest,
 * DigestOfPieces and DigestSize share one lookup, which goes from OID to ALG_ID and back to the
 * hash's own OID, so a signature OID and its digest's OID give the same result. The hashed bytes
 * count against the open call's work.
 */
#include "signing/digest.h"

#include "base/call_budget.h"
#include "ossl/ossl.h"

namespace Dedidav::Signing {
namespace {

const EVP_MD* AlgorithmOf(const std::string& oid) {
  return Ossl::DigestByOid(TrueDigestOid(oid).c_str());
}

}  // namespace

ALG_ID DigestAlgId(const std::string& oid) {
  for (const DWORD group : {CRYPT_HASH_ALG_OID_GROUP_ID, CRYPT_SIGN_ALG_OID_GROUP_ID}) {
    const PCCRYPT_OID_INFO entry =
        CryptFindOIDInfo(CRYPT_OID_INFO_OID_KEY, const_cast<char*>(oid.c_str()), group);
    // A signature algorithm's entry carries the ALG_ID of its hash, so sha256RSA gives
    // CALG_SHA_256. The class test passes over entries that hold no hash.
    if (entry != nullptr && GET_ALG_CLASS(entry->Algid) == ALG_CLASS_HASH) return entry->Algid;
  }
  Throw(NTE_BAD_ALGID);
}

std::string TrueDigestOid(const std::string& oid) {
  ALG_ID algorithm = DigestAlgId(oid);
  const PCCRYPT_OID_INFO entry =
      CryptFindOIDInfo(CRYPT_OID_INFO_ALGID_KEY, &algorithm, CRYPT_HASH_ALG_OID_GROUP_ID);
  Require(entry != nullptr, NTE_BAD_ALGID);
  return entry->pszOID;
}

Bytes Digest(const std::string& oid, ByteView data) { return DigestOfPieces(oid, {data}); }

Bytes DigestOfPieces(const std::string& oid, const Cms::Content& pieces) {
  const EVP_MD* const algorithm = AlgorithmOf(oid);
  const Ossl::DigestContext context(Ossl::Check(EVP_MD_CTX_new()));
  Ossl::Check(EVP_DigestInit(context.get(), algorithm), NTE_BAD_ALGID);
  for (const ByteView piece : pieces) {
    // Charged before the update, so a piece beyond the allowance throws without being hashed.
    ChargeWork(Work::kByteHashed, piece.size());
    Ossl::Check(EVP_DigestUpdate(context.get(), piece.data(), piece.size()));
  }
  Bytes value(EVP_MD_get_size(algorithm));
  Ossl::Check(EVP_DigestFinal(context.get(), value.data(), nullptr));
  return value;
}

std::size_t DigestSize(const std::string& oid) { return EVP_MD_get_size(AlgorithmOf(oid)); }

}  // namespace Dedidav::Signing
