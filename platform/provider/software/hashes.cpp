/*
 * Runs digests and HMACs on OpenSSL behind the one Hash interface. Data passes through Update to
 * the subclass's Absorb, until Finish stores what WriteResult gives. A value that is not empty
 * marks the hash as closed. MakeHash chooses the subclass by `hmacOver` and checks the key.
 */
#include "provider/software/hashes.h"

#include "base/call_budget.h"
#include "ossl/ossl.h"
#include "provider/software/symmetric_key.h"

// Only after ossl.h
#include <openssl/hmac.h>

namespace Dedidav::Platform {
namespace {

// The states that a hash and an HMAC share.
class RunningHash : public Hash {
 public:
  explicit RunningHash(const DigestAlgorithm& algorithm) : algorithm_(algorithm) {}

  ALG_ID algorithm() const override { return algorithm_.id; }
  DWORD size() const override { return algorithm_.bits / 8; }

  void Update(ByteView data) override {
    Require(value_.empty(), NTE_BAD_HASH_STATE);
    ChargeWork(Work::kByteHashed, data.size());
    Absorb(data);
  }

  ByteView Finish() override {
    // OpenSSL's context can be finalized only once, so later calls answer the stored value. It is
    // moved into place after WriteResult has succeeded; otherwise a failure would leave a buffer
    // of zeros that passes for the result.
    if (value_.empty()) {
      SecretBytes value(size());
      WriteResult(value.data());
      value_ = std::move(value);
    }
    return value_;
  }

  // A value set here closes the hash as Finish does: Update then throws, and Finish answers this
  // value without asking OpenSSL.
  void SetValue(ByteView value) override { value_.assign(value.begin(), value.end()); }

 private:
  virtual void Absorb(ByteView data) = 0;
  // `value` has room for size() bytes, 32 for a row of 256 bits. The overrides get no length back,
  // so the row's `bits` must agree with the digest.
  virtual void WriteResult(BYTE* value) = 0;

  // Held by reference, so the row must outlive the hash.
  const DigestAlgorithm& algorithm_;
  SecretBytes value_;  // keys are derived from it
};

class Digest : public RunningHash {
 public:
  explicit Digest(const DigestAlgorithm& algorithm) : RunningHash(algorithm) {
    Ossl::Check(EVP_DigestInit_ex(context_.get(), Ossl::DigestByOid(algorithm.oid), nullptr));
  }

 private:
  void Absorb(ByteView data) override {
    Ossl::Check(EVP_DigestUpdate(context_.get(), data.data(), data.size()));
  }

  void WriteResult(BYTE* value) override {
    Ossl::Check(EVP_DigestFinal_ex(context_.get(), value, nullptr));
  }

  Ossl::DigestContext context_{Ossl::Check(EVP_MD_CTX_new())};
};

// RFC 2104, as RFC 4357 and RFC 7836 apply it to the GOST hashes.
class Hmac : public RunningHash {
 public:
  Hmac(const DigestAlgorithm& algorithm, ByteView key) : RunningHash(algorithm) {
    // The HMAC's own row only points to the hash beneath it, whose OID selects the digest.
    const EVP_MD* const digest = Ossl::DigestByOid(FindDigestAlgorithm(algorithm.hmacOver).oid);
    Ossl::Check(HMAC_Init_ex(context_.get(), key.data(), int(Size(key)), digest, nullptr));
  }

 private:
  void Absorb(ByteView data) override {
    Ossl::Check(HMAC_Update(context_.get(), data.data(), data.size()));
  }

  void WriteResult(BYTE* value) override {
    Ossl::Check(HMAC_Final(context_.get(), value, nullptr));
  }

  Ossl::Owned<HMAC_CTX, HMAC_CTX_free> context_{Ossl::Check(HMAC_CTX_new())};
};

}  // namespace

std::unique_ptr<Hash> MakeHash(const DigestAlgorithm& algorithm, Key* macKey) {
  if (algorithm.hmacOver == 0) {
    Require(macKey == nullptr, NTE_BAD_KEY);
    return std::make_unique<Digest>(algorithm);
  }
  // The cast gives null both for no key and for a key of another kind, so one check refuses both.
  const auto* const key = dynamic_cast<const SymmetricKey*>(macKey);
  Require(key != nullptr, NTE_BAD_KEY);
  return std::make_unique<Hmac>(algorithm, key->material());
}

}  // namespace Dedidav::Platform
