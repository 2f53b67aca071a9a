/*
 * Holds the fixed tables of digests, ciphers and key types that the software providers offer, and
 * the lookups over them. The lookups return references into these constant tables, so callers may
 * keep them for the life of the process. A value that is in no row ends in NTE_BAD_ALGID. The
 * rules that differ between provider types, such as which RSA type has SHA-2, are applied here on
 * top of the tables.
 */
#include "provider/software/algorithms.h"

#include <algorithm>

#include "base/error.h"

namespace Dedidav::Platform {
namespace {

using enum Family;

// Each row gives the size in bits. The HMAC rows end with the identifier of the hash they are
// built on; in the others that field stays 0.
constexpr DigestAlgorithm kDigests[] = {
    {CALG_SHA1, kRsa, "1.3.14.3.2.26", "sha1", 160},
    {CALG_MD5, kRsa, "1.2.840.113549.2.5", "md5", 128},
    {CALG_SHA_256, kRsa, "2.16.840.1.101.3.4.2.1", "sha256", 256},
    {CALG_SHA_384, kRsa, "2.16.840.1.101.3.4.2.2", "sha384", 384},
    {CALG_SHA_512, kRsa, "2.16.840.1.101.3.4.2.3", "sha512", 512},
    {CALG_GOST_HASH_94, kGost, szOID_GOST_HASH_94, "GOST R 34.11-94", 256},
    {CALG_GOST_HASH_2012_256, kGost, szOID_GOST_HASH_2012_256, "GOST R 34.11-2012 256-bit", 256},
    {CALG_GOST_HASH_2012_512, kGost, szOID_GOST_HASH_2012_512, "GOST R 34.11-2012 512-bit", 512},
    {CALG_GOST_HMAC_94, kGost, "1.2.643.2.2.10", "HMAC GOST R 34.11-94", 256, CALG_GOST_HASH_94},
    {CALG_GOST_HMAC_2012_256, kGost, "1.2.643.7.1.1.4.1", "HMAC GOST R 34.11-2012 256-bit", 256,
     CALG_GOST_HASH_2012_256},
    {CALG_GOST_HMAC_2012_512, kGost, "1.2.643.7.1.1.4.2", "HMAC GOST R 34.11-2012 512-bit", 512,
     CALG_GOST_HASH_2012_512},
};

// Key size comes before block size, both in bits, so 64 means blocks of 8 bytes. A cipher added
// here also needs its OpenSSL names in OsslCiphersOf, which throws for any other identifier.
constexpr CipherAlgorithm kCiphers[] = {
    {CALG_GOST_28147, szOID_GOST_28147, "GOST 28147-89", 256, 64},
    {CALG_GOST_2015_64, "1.2.643.7.1.1.5.1", "GOST R 34.12-2015 Magma", 256, 64},
    {CALG_GOST_2015_128, "1.2.643.7.1.1.5.2", "GOST R 34.12-2015 Kuznyechik", 256, 128},
};

// Lengths are the usual, least and most bits. A GOST length of 512 is a point of two 256-bit
// coordinates. The RSA row leaves the hash at 0 and the curves null, as it is tied to neither.
// Each GOST row names the signature curve before the exchange curve.
constexpr KeyAlgorithm kKeys[] = {
    {PROV_RSA_FULL, "1.2.840.113549.1.1.1", "RSA", CALG_RSA_SIGN, CALG_RSA_KEYX,
     KeyLengths{2048, 1024, 16384}},
    {PROV_GOST_2001, szOID_GOST_KEY_2001, "GOST R 34.10-2001", CALG_GOST_SIGN_2001,
     CALG_GOST_EXCHANGE_2001, KeyLengths{512, 512, 512}, CALG_GOST_HASH_94,
     szOID_GOST_CURVE_256_SIGN, szOID_GOST_CURVE_256_EXCHANGE},
    {PROV_GOST_2012_256, szOID_GOST_KEY_2012_256, "GOST R 34.10-2012 256-bit",
     CALG_GOST_SIGN_2012_256, CALG_GOST_EXCHANGE_2012_256, KeyLengths{512, 512, 512},
     CALG_GOST_HASH_2012_256, szOID_GOST_CURVE_256_SIGN, szOID_GOST_CURVE_256_EXCHANGE},
    {PROV_GOST_2012_512, szOID_GOST_KEY_2012_512, "GOST R 34.10-2012 512-bit",
     CALG_GOST_SIGN_2012_512, CALG_GOST_EXCHANGE_2012_512, KeyLengths{1024, 1024, 1024},
     CALG_GOST_HASH_2012_512, szOID_GOST_CURVE_512, szOID_GOST_CURVE_512},
};

constexpr ALG_ID kSha2[] = {CALG_SHA_256, CALG_SHA_384, CALG_SHA_512};

template <class Table, class Value, class Field>
const auto& FindIn(const Table& table, const Value& value, Field field) {
  // `field` is a pointer to a member, used as the projection. For an OID the member is a C string
  // compared with a string_view, so the text is compared and not the pointer.
  const auto* const row = std::ranges::find(table, value, field);
  Require(row != std::end(table), NTE_BAD_ALGID);
  return *row;
}

}  // namespace

std::span<const DigestAlgorithm> DigestAlgorithms() { return kDigests; }
std::span<const CipherAlgorithm> CipherAlgorithms() { return kCiphers; }
std::span<const KeyAlgorithm> KeyAlgorithms() { return kKeys; }

const DigestAlgorithm& FindDigestAlgorithm(ALG_ID id) {
  return FindIn(kDigests, id, &DigestAlgorithm::id);
}

const CipherAlgorithm& FindCipherAlgorithm(ALG_ID id) {
  return FindIn(kCiphers, id, &CipherAlgorithm::id);
}

const KeyAlgorithm& FindKeyAlgorithm(std::string_view oid) {
  return FindIn(kKeys, oid, &KeyAlgorithm::oid);
}

const KeyAlgorithm& KeyAlgorithmOfProvider(DWORD providerType) {
  // Both RSA provider types share the one RSA row, which is filed under PROV_RSA_FULL; without
  // this mapping PROV_RSA_AES would not be found.
  return FindIn(kKeys, providerType == PROV_RSA_AES ? PROV_RSA_FULL : providerType,
                &KeyAlgorithm::providerType);
}

bool ProviderHasDigest(DWORD providerType, const DigestAlgorithm& digest) {
  // CALG_SHA_256 passes for PROV_RSA_AES and fails for PROV_RSA_FULL, while CALG_SHA1 passes for
  // both. A GOST hash already fails here for either.
  if (digest.family != FamilyOf(providerType)) return false;
  return providerType != PROV_RSA_FULL || std::ranges::find(kSha2, digest.id) == std::end(kSha2);
}

}  // namespace Dedidav::Platform
