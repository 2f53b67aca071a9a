/*
 * Reads a SubjectPublicKeyInfo, answers questions about the key, exports it and verifies
 * signatures. The constructor takes apart the DER alone; whether the bits form a valid key shows
 * when Parse hands them to OpenSSL. SignedDigest and StartOperation are the steps that signing and
 * verifying have in common.
 */
#include "provider/software/public_key.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>

#include <algorithm>

#include "base/call_budget.h"
#include "base/der.h"
#include "provider/software/key_agreement.h"

namespace Dedidav::Platform {
namespace {

// An RSA verification costs in proportion to the length of the public exponent and to the square
// of the modulus. Real keys have e = 65537 (17 bits) and moduli of at most 4,096 bits, and cost
// one operation; a key made to be slow is charged what it costs.
constexpr int kUsualExponentBits = 17;
constexpr int kUsualModulusBits = 4096;

// Both factors round up, and the modulus factor is squared. With e = 65537, 4,096 bits cost 1 * 1
// = 1 operation and 8,192 bits cost 1 * 2 * 2 = 4. A 64-bit exponent makes the latter 4 * 4 = 16.
std::uint64_t OperationsOf(EVP_PKEY* key) {
  if (EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA) return 1;
  BIGNUM* exponent = nullptr;
  if (EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_RSA_E, &exponent) != 1) return 1;
  const std::uint64_t exponentBits = BN_num_bits(exponent);
  BN_free(exponent);
  const std::uint64_t modulusBits = std::max(EVP_PKEY_get_bits(key), 0);
  const std::uint64_t modulusFactor = (modulusBits + kUsualModulusBits - 1) / kUsualModulusBits;
  return std::max<std::uint64_t>(1, (exponentBits + kUsualExponentBits - 1) / kUsualExponentBits) *
         std::max<std::uint64_t>(1, modulusFactor * modulusFactor);
}

}  // namespace

// SubjectPublicKeyInfo ::= SEQUENCE { algorithm AlgorithmIdentifier, subjectPublicKey BIT STRING }
PublicKey::PublicKey(Bytes publicKeyInfo, DWORD keySpec)
    : publicKeyInfo_(std::move(publicKeyInfo)), keySpec_(keySpec) {
  // Reads the member, as the parameter has been moved from. Entering the AlgorithmIdentifier also
  // steps `info` past it, which leaves the BIT STRING next.
  Der::Reader info = Der::Reader(publicKeyInfo_).Enter();
  algorithm_ = &FindKeyAlgorithm(info.Enter().ReadOid());
  const ByteView bitString = info.Read(Der::kBitString).content;
  Require(!bitString.empty(), NTE_BAD_PUBLIC_KEY);
  bits_ = ToBytes(bitString.subspan(1));  // after the count of unused bits
}

Bytes PublicKey::GetParam(DWORD parameter) {
  switch (parameter) {
    case KP_ALGID:
      return NumberParam(algorithm_->IdFor(keySpec_));
    case KP_KEYLEN:
      return NumberParam(Length());
    case KP_FP:
      // Taken over the bits without the parameters, so one key has one fingerprint however its
      // parameters were written.
      return Ossl::Digest(EVP_sha256(), bits_);
    default:
      Throw(NTE_BAD_TYPE);
  }
}

Bytes PublicKey::Export(Key* wrappingKey, DWORD blobType) {
  Require(wrappingKey == nullptr, NTE_BAD_KEY);
  Require(blobType == PUBLICKEYBLOB, NTE_BAD_TYPE);
  return PublicKeyBlob(PUBLICKEYBLOB, algorithm_->IdFor(keySpec_), publicKeyInfo_);
}

// Rounds up to whole bytes: 2048 bits give 256, and 2049 would give 257.
DWORD PublicKey::SignatureSize() { return (Length() + 7) / 8; }

void PublicKey::Verify(Hash& hash, ByteView signature) {
  const SharedKey key = Parse();
  // Charged before the costly verification starts, so a slow key is paid for even if its signature
  // then fails.
  ChargeWork(Work::kPublicKeyOperation, OperationsOf(key.get()));
  const auto context = StartOperation(EVP_PKEY_verify_init, key.get(), SignedDigest(hash));
  Require(signature.size() == SignatureSize(), NTE_BAD_SIGNATURE);
  // CryptoAPI signatures are little-endian, while OpenSSL expects the most significant byte first.
  const Bytes bigEndian = Reversed(signature);
  // Finishing comes after the checks of algorithm and length, so a signature refused by those
  // leaves the hash unfinished.
  const ByteView value = hash.Finish();
  Ossl::Check(EVP_PKEY_verify(context.get(), bigEndian.data(), bigEndian.size(), value.data(),
                              value.size()),
              NTE_BAD_SIGNATURE);
}

const DigestAlgorithm& PublicKey::SignedDigest(const Hash& hash) const {
  const DigestAlgorithm& digest = FindDigestAlgorithm(hash.algorithm());
  // A GOST key accepts exactly the hash its algorithm names; an RSA key accepts any digest of the
  // RSA family.
  const bool fits = algorithm_->family() == Family::kGost ? digest.id == algorithm_->hash
                                                          : digest.family == Family::kRsa;
  Require(fits, NTE_BAD_ALGID);
  return digest;
}

Ossl::KeyContext PublicKey::StartOperation(int (*start)(EVP_PKEY_CTX*), EVP_PKEY* key,
                                           const DigestAlgorithm& digest) {
  Ossl::KeyContext context(Ossl::Check(EVP_PKEY_CTX_new(key, nullptr)));
  Ossl::Check(start(context.get()));
  if (digest.family == Family::kRsa) {  // PKCS #1 signs the name of the hash with its value
    Ossl::Check(EVP_PKEY_CTX_set_signature_md(context.get(), Ossl::DigestByOid(digest.oid)),
                NTE_BAD_ALGID);
  }
  return context;
}

DWORD PublicKey::Length() {
  // The length of a GOST key follows from its algorithm and needs no parsing. For RSA the key is
  // parsed, so asking for its length can throw NTE_BAD_PUBLIC_KEY.
  if (algorithm_->family() == Family::kGost) return algorithm_->lengths.usual;
  return Ossl::Check(EVP_PKEY_get_bits(Parse().get()), NTE_BAD_PUBLIC_KEY);
}

}  // namespace Dedidav::Platform
