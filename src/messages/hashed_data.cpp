#include "messages/hashed_data.h"

#include <gost_provider.h>

#include "keys/oid_info.h"
#include "keys/provider_search.h"
#include "messages/strict_mode.h"

namespace Dedidav::PKI::CAdES {
namespace {

using enum HashAlgorithm;

constexpr std::size_t kLeastHmacKeySize = 32;
constexpr std::size_t kRandomHmacKeySize = 64;

struct PlainHash {
  HashAlgorithm algorithm;
  const char* oid;
  ALG_ID id = 0;  // 0: the system's table of identifiers knows it, if a provider does
};

constexpr PlainHash kHashes[] = {
    {kSha1, "1.3.14.3.2.26"},
    {kMd2, "1.2.840.113549.2.2"},
    {kMd4, "1.2.840.113549.2.4"},
    {kMd5, "1.2.840.113549.2.5", CALG_MD5},
    {kSha256, "1.2.840.113549.1.1.11", CALG_SHA_256},
    {kSha384, "1.2.840.113549.1.1.12", CALG_SHA_384},
    {kSha512, "1.2.840.113549.1.1.13", CALG_SHA_512},
    {kGost94, szOID_GOST_HASH_94},
    {kGost2012With256, szOID_GOST_HASH_2012_256},
    {kGost2012With512, szOID_GOST_HASH_2012_512},
};

struct Hmac {
  HashAlgorithm algorithm;
  ALG_ID id;
  ALG_ID keyHash;  // derives the provider's key from the page's
};

constexpr Hmac kHmacs[] = {
    {kHmacGost94, CALG_GOST_HMAC_94, CALG_GOST_HASH_94},
    {kHmacGost2012With256, CALG_GOST_HMAC_2012_256, CALG_GOST_HASH_2012_256},
    {kHmacGost2012With512, CALG_GOST_HMAC_2012_512, CALG_GOST_HASH_2012_512},
};

const PlainHash& PlainHashOf(HashAlgorithm algorithm) {
  const auto* const hash = std::ranges::find(kHashes, algorithm, &PlainHash::algorithm);
  Require(hash != std::end(kHashes), E_INVALIDARG);
  return *hash;
}

const Hmac* FindHmac(HashAlgorithm algorithm) {
  const auto* const hmac = std::ranges::find(kHmacs, algorithm, &Hmac::algorithm);
  return hmac != std::end(kHmacs) ? hmac : nullptr;
}

// Leaves no other copy of the key behind.
SecretBytes TakeKey(WString& hex) {
  Bytes decoded = StringToBlobW(hex, CRYPT_STRING_HEX);
  SecretBytes key(decoded.begin(), decoded.end());
  Wipe(decoded.data(), decoded.size());
  Wipe(hex.data(), hex.size() * sizeof(WCHAR));
  return key;
}

}  // namespace

const char* HashAlgorithmToOid(HashAlgorithm algorithm) { return PlainHashOf(algorithm).oid; }

ALG_ID HashAlgorithmToAlgId(HashAlgorithm algorithm) {
  Require(algorithm != kMd2 && algorithm != kMd4, NTE_BAD_ALGID);
  const PlainHash& hash = PlainHashOf(algorithm);
  return hash.id != 0 ? hash.id : Check(GetAlgIdByOid(hash.oid));
}

HRESULT CPPCadesNVHashedDataObject::Hash(std::string_view text) {
  return Guard([&] {
    CreateHash();
    AddToHash(hash_.get(), DecodeContent(text, dataEncoding_));
  });
}

HRESULT CPPCadesNVHashedDataObject::SetHashValue(const WString& hex) {
  return Guard([&] {
    const Bytes value = StringToBlobW(hex, CRYPT_STRING_HEX);
    CreateHash();
    WriteHashValue(hash_.get(), value);
  });
}

HRESULT CPPCadesNVHashedDataObject::GetHashValue(CBlob* value) {
  return Guard([&] { *value = FinishHash(); });
}

HRESULT CPPCadesNVHashedDataObject::get_Value(std::string* hex) {
  return Guard([&] { *hex = FinishHash().writeToHexString(); });
}

HRESULT CPPCadesNVHashedDataObject::get_Algorithm(HashAlgorithm* algorithm) const {
  return Guard([&] { *algorithm = algorithm_; });
}

HRESULT CPPCadesNVHashedDataObject::put_Algorithm(HashAlgorithm algorithm) {
  return Guard([&] {
    Reset();
    algorithm_ = algorithm;
  });
}

HRESULT CPPCadesNVHashedDataObject::get_DataEncoding(ContentEncoding* encoding) const {
  return Guard([&] { *encoding = dataEncoding_; });
}

HRESULT CPPCadesNVHashedDataObject::put_DataEncoding(ContentEncoding encoding) {
  return Guard([&] {
    Reset();
    dataEncoding_ = encoding;
  });
}

HRESULT CPPCadesNVHashedDataObject::get_Key(std::string* hex) const {
  return Guard([&] { *hex = ToHex(hmacKey_); });
}

HRESULT CPPCadesNVHashedDataObject::put_Key(WString hex) {
  return Guard([&] {
    Require(!derivedKey_, kInvalidState);
    Require(FindHmac(algorithm_) != nullptr, E_INVALIDARG);
    SecretBytes key = TakeKey(hex);
    Require(key.size() >= kLeastHmacKeySize, HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER));
    hmacKey_ = std::move(key);
  });
}

void CPPCadesNVHashedDataObject::CreateHash() {
  if (!value_.empty()) Reset();
  if (hash_) return;
  derivedKey_.reset();  // left by an attempt that failed half way
  const Hmac* const hmac = FindHmac(algorithm_);
  algId_ = hmac != nullptr ? hmac->id : HashAlgorithmToAlgId(algorithm_);
  provider_ = FindProviderForAlgorithm(algId_);
  CadesUtils::CheckProvType(provider_.get());
  if (hmac != nullptr) DeriveHmacKey(hmac->keyHash);
  hash_ = NewHash(provider_.get(), algId_, derivedKey_.get());
}

void CPPCadesNVHashedDataObject::DeriveHmacKey(ALG_ID keyHash) {
  if (hmacKey_.empty()) {
    SecretBytes random(kRandomHmacKeySize);
    Check(CryptGenRandom(provider_.get(), Size(random), random.data()));
    hmacKey_ = std::move(random);
  }
  const CCryptHash base = NewHash(provider_.get(), keyHash);
  AddToHash(base.get(), hmacKey_);
  Check(CryptDeriveKey(provider_.get(), CALG_GOST_28147, base.get(), 0, derivedKey_.put()));
}

const CBlob& CPPCadesNVHashedDataObject::FinishHash() {
  if (value_.empty()) value_ = CBlob(ReadHashValue(hash_.get()));
  return value_;
}

void CPPCadesNVHashedDataObject::Reset() {
  hash_.reset();
  derivedKey_.reset();
  value_ = {};
}

}  // namespace Dedidav::PKI::CAdES
