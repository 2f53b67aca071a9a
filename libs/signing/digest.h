// Digests by object identifier. One that CryptoAPI does not know gives NTE_BAD_ALGID.
#pragma once

#include <string>

#include "cms/signed_data.h"

namespace Dedidav::Signing {

// Callers and messages also name a digest by a signature algorithm that uses it, so these take
// either identifier.
ALG_ID DigestAlgId(const std::string& oid);
std::string TrueDigestOid(const std::string& oid);

Bytes Digest(const std::string& oid, ByteView data);
Bytes DigestOfPieces(const std::string& oid, const Cms::Content& pieces);
std::size_t DigestSize(const std::string& oid);

}  // namespace Dedidav::Signing
