/*
 * Gives digests of one content by algorithm, computing each from the content at its first request,
 * or knowing only the one supplied at construction.
 */
#include "nvcms/signed_content.h"

#include "signing/digest.h"

namespace Dedidav::Cades {

SignedContent::SignedContent(const std::string& digestOid, ByteView digest)
    : digests_{{Signing::DigestAlgId(digestOid), ToBytes(digest)}} {
  Require(digest.size() == Signing::DigestSize(digestOid), NTE_BAD_HASH);
}

bool SignedContent::HasDigest(const std::string& oid) const {
  return content_ || digests_.contains(Signing::DigestAlgId(oid));
}

const Bytes& SignedContent::Digest(const std::string& oid) const {
  const ALG_ID algorithm = Signing::DigestAlgId(oid);
  if (!digests_.contains(algorithm)) {
    Require(content_.has_value(), CRYPT_E_HASH_VALUE);
    digests_.emplace(algorithm, Signing::DigestOfPieces(oid, *content_));
  }
  // Map entries do not move, so references returned earlier survive later additions.
  return digests_.at(algorithm);
}

}  // namespace Dedidav::Cades
