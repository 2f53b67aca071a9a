#pragma once

#include <gost_provider.h>

#include <string>
#include <string_view>

#include "base/crypt_handles.h"
#include "support/encoding.h"

namespace Dedidav::PKI::CAdES {

// The numbers by which a page chooses. It may give any other, which is refused at first use.
enum class HashAlgorithm : int {
  kSha1 = 0,
  kMd2 = 1,
  kMd4 = 2,
  kMd5 = 3,
  kSha256 = 4,
  kSha384 = 5,
  kSha512 = 6,
  kGost94 = 100,
  kGost2012With256 = 101,
  kGost2012With512 = 102,
  kHmacGost94 = 110,
  kHmacGost2012With256 = 111,
  kHmacGost2012With512 = 112,
};

// For SHA-2 this is the OID of the RSA signature with that hash. An HMAC has none: like an unknown
// number, it throws E_INVALIDARG.
const char* HashAlgorithmToOid(HashAlgorithm algorithm);

// The same, but MD2 and MD4 throw NTE_BAD_ALGID.
ALG_ID HashAlgorithmToAlgId(HashAlgorithm algorithm);

// A hash or an HMAC of data that come in pieces, or a hash value that was computed elsewhere.
// Reading the value ends the hash; the next piece starts a new one.
class CPPCadesNVHashedDataObject {
 public:
  HashAlgorithm algorithm() const { return algorithm_; }

  // Of the hash that was started last.
  ALG_ID algId() const { return algId_; }

  HRESULT Hash(std::string_view text);
  HRESULT SetHashValue(const WString& hex);

  HRESULT GetHashValue(CBlob* value);
  HRESULT get_Value(std::string* hex);

  HRESULT get_Algorithm(HashAlgorithm* algorithm) const;
  HRESULT put_Algorithm(HashAlgorithm algorithm);

  HRESULT get_DataEncoding(ContentEncoding* encoding) const;
  HRESULT put_DataEncoding(ContentEncoding encoding);

  // The key of an HMAC. When none was given, the first hashing makes a random one.
  HRESULT get_Key(std::string* hex) const;
  HRESULT put_Key(WString hex);

 private:
  void CreateHash();
  void DeriveHmacKey(ALG_ID keyHash);
  const CBlob& FinishHash();
  void Reset();

  HashAlgorithm algorithm_ = HashAlgorithm::kGost94;
  ContentEncoding dataEncoding_ = ContentEncoding::kUtf16;
  ALG_ID algId_ = CALG_GOST_HASH_94;  // what the default algorithm hashes with
  SecretBytes hmacKey_;
  CBlob value_;

  // In this order, so that each is closed before what it was made from.
  CCryptProv provider_;
  CCryptKey derivedKey_;
  CCryptHash hash_;
};

}  // namespace Dedidav::PKI::CAdES
