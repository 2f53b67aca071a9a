// What is signed: the content itself, or only one digest of it.
#pragma once

#include <map>

#include "cms/signed_data.h"

namespace Dedidav::Cades {

class SignedContent {
 public:
  explicit SignedContent(Cms::Content content) : content_(std::move(content)) {}

  // A digest that has not the size of its algorithm gives NTE_BAD_HASH.
  SignedContent(const std::string& digestOid, ByteView digest);

  bool HasDigest(const std::string& oid) const;

  // Goes over the content once for each algorithm. CRYPT_E_HASH_VALUE unless HasDigest.
  const Bytes& Digest(const std::string& oid) const;

 private:
  std::optional<Cms::Content> content_;
  mutable std::map<ALG_ID, Bytes> digests_;
};

}  // namespace Dedidav::Cades
