// The algorithms of the software providers.
#pragma once

#include <gost_provider.h>

#include <span>
#include <string_view>

namespace Dedidav::Platform {

// The providers of one family share their containers, and each can use the keys of the others.
enum class Family { kGost, kRsa };

constexpr Family FamilyOf(DWORD providerType) {
  return IsGostProviderType(providerType) ? Family::kGost : Family::kRsa;
}

struct DigestAlgorithm {
  ALG_ID id;
  Family family;
  const char* oid;
  const char* name;
  DWORD bits;
  ALG_ID hmacOver = 0;  // for an HMAC, its hash
};

struct CipherAlgorithm {
  ALG_ID id;
  const char* oid;
  const char* name;
  DWORD keyBits;
  DWORD blockBits;
};

struct KeyLengths {
  DWORD usual;
  DWORD least;
  DWORD most;
};

struct KeyAlgorithm {
  DWORD providerType;  // the one that makes such keys
  const char* oid;
  const char* name;
  ALG_ID signatureId;
  ALG_ID exchangeId;
  KeyLengths lengths;  // in bits; of a GOST key, both coordinates of the point count

  // For GOST keys: the only hash that they sign, and the curves on which new ones are made.
  ALG_ID hash = 0;
  const char* signatureCurve = nullptr;
  const char* exchangeCurve = nullptr;

  Family family() const { return FamilyOf(providerType); }
  ALG_ID IdFor(DWORD keySpec) const { return keySpec == AT_SIGNATURE ? signatureId : exchangeId; }
};

constexpr DWORD kKeyLengthStep = 8;

std::span<const DigestAlgorithm> DigestAlgorithms();
std::span<const CipherAlgorithm> CipherAlgorithms();  // all of the GOST family
std::span<const KeyAlgorithm> KeyAlgorithms();

// These throw NTE_BAD_ALGID.
const DigestAlgorithm& FindDigestAlgorithm(ALG_ID id);
const CipherAlgorithm& FindCipherAlgorithm(ALG_ID id);
const KeyAlgorithm& FindKeyAlgorithm(std::string_view oid);

const KeyAlgorithm& KeyAlgorithmOfProvider(DWORD providerType);

// Whether a provider of the type makes such hashes. As on Windows, the RSA providers of type
// PROV_RSA_FULL have no SHA-2: only those of type PROV_RSA_AES do.
bool ProviderHasDigest(DWORD providerType, const DigestAlgorithm& digest);

}  // namespace Dedidav::Platform
