/*
 * Makes RSA and GOST key pairs with OpenSSL and turns them into stored bytes and back. A private
 * key is written as plain PKCS #8 or, under a PIN, encrypted with a key that scrypt derives. The
 * two Parse functions go through a KeyCache each, one for private and one for public keys, while
 * DecryptPrivateKey keeps nothing, so its caller must hold on to the result to avoid another
 * derivation.
 */
#include "provider/software/key_material.h"

#include <openssl/pkcs12.h>
#include <openssl/rsa.h>

#include <map>
#include <mutex>

namespace Dedidav::Platform {
namespace {

using PrivateKeyInfo = Ossl::Owned<PKCS8_PRIV_KEY_INFO, PKCS8_PRIV_KEY_INFO_free>;
using EncryptedKeyInfo = Ossl::Owned<X509_SIG, X509_SIG_free>;

// scrypt (RFC 7914). A guess at a PIN takes 16 MiB of memory, five times over; more at once would
// exceed what OpenSSL allows by default.
constexpr std::uint64_t kScryptCost = 1 << 14;
// The memory of one pass is 128 * cost * block size: 128 * 16384 * 8 = 16,777,216 bytes. Raising
// either factor raises it in proportion.
constexpr std::uint64_t kScryptBlockSize = 8;
constexpr std::uint64_t kScryptPasses = 5;
constexpr int kSaltSize = 16;

// Looks keys up by their whole encoding, so equal bytes give the same EVP_PKEY. Parsing runs under
// the lock: threads that ask for one key at once parse it once, and the others wait.
class KeyCache {
 public:
  // `parse` gives an Ossl::Key.
  template <class Parse>
  SharedKey Get(ByteView encoded, Parse&& parse) {
    SecretBytes id(encoded.begin(), encoded.end());
    const std::lock_guard lock(mutex_);
    if (const auto known = keys_.find(id); known != keys_.end()) return known->second;
    // The 33rd distinct key empties the map before it goes in. Keys already handed out live on,
    // since their holders share ownership.
    if (keys_.size() == kCapacity) keys_.clear();
    // If `parse` throws, nothing has been inserted yet, so a bad encoding is never remembered.
    return keys_.emplace(std::move(id), parse()).first->second;
  }

  void Clear() {
    const std::lock_guard lock(mutex_);
    keys_.clear();
  }

 private:
  static constexpr std::size_t kCapacity = 32;

  std::mutex mutex_;
  std::map<SecretBytes, SharedKey> keys_;
};

// Made once OpenSSL has started, so that the keys are freed before it ends.
template <bool kPrivate>
KeyCache& Cache() {
  Ossl::Start();
  static KeyCache cache;
  return cache;
}

// PBES2 (RFC 8018) with scrypt and AES-256-CBC.
EncryptedKeyInfo Encrypt(PKCS8_PRIV_KEY_INFO* info, ByteView pin) {
  Ossl::Owned<X509_ALGOR, X509_ALGOR_free> scheme(Ossl::Check(
      PKCS5_pbe2_set_scrypt(EVP_aes_256_cbc(), /*salt=*/nullptr, kSaltSize,
                            /*aiv=*/nullptr, kScryptCost, kScryptBlockSize, kScryptPasses)));
  // On failure `scheme` still owns the parameters and frees them; ownership passes to the result
  // on success, hence the release below, without which they would be freed twice.
  EncryptedKeyInfo encrypted(
      Ossl::Check(PKCS8_set0_pbe(AsText(pin).data(), int(Size(pin)), info, scheme.get())));
  static_cast<void>(scheme.release());  // `encrypted` has taken it
  return encrypted;
}

Ossl::Key KeyOf(const PrivateKeyInfo& info) {
  return Ossl::Key(Ossl::Check(EVP_PKCS82PKEY(info.get()), NTE_KEYSET_ENTRY_BAD));
}

}  // namespace

Ossl::Key GenerateKeyPair(const KeyAlgorithm& algorithm, DWORD keySpec, DWORD bits) {
  const auto [usual, least, most] = algorithm.lengths;
  // The default is put in before the range check, so it has to satisfy the table's limits as well.
  if (bits == 0) bits = usual;
  Require(bits >= least && bits <= most && bits % kKeyLengthStep == 0, NTE_BAD_FLAGS);

  if (algorithm.family() == Family::kGost) {
    return GenerateGostKeyPair(
        algorithm, keySpec == AT_SIGNATURE ? algorithm.signatureCurve : algorithm.exchangeCurve);
  }
  const Ossl::KeyContext context(
      Ossl::Check(EVP_PKEY_CTX_new_id(Ossl::NidOf(algorithm.oid), nullptr)));
  Ossl::Check(EVP_PKEY_keygen_init(context.get()));
  Ossl::Check(EVP_PKEY_CTX_set_rsa_keygen_bits(context.get(), int(bits)));
  EVP_PKEY* key = nullptr;
  Ossl::Check(EVP_PKEY_keygen(context.get(), &key));
  return Ossl::Key(key);
}

Ossl::Key GenerateGostKeyPair(const KeyAlgorithm& algorithm, const char* curve) {
  const Ossl::KeyContext context(
      Ossl::Check(EVP_PKEY_CTX_new_id(Ossl::NidOf(algorithm.oid), nullptr)));
  Ossl::Check(EVP_PKEY_keygen_init(context.get()));
  // The curve can be set only after keygen_init, and must be set before the keygen call that uses
  // it.
  Ossl::Check(EVP_PKEY_CTX_ctrl_str(context.get(), "paramset", curve), NTE_BAD_DATA);
  EVP_PKEY* key = nullptr;
  Ossl::Check(EVP_PKEY_keygen(context.get(), &key));
  return Ossl::Key(key);
}

SecretBytes WritePrivateKey(const EVP_PKEY* key, ByteView pin) {
  const PrivateKeyInfo info(Ossl::Check(EVP_PKEY2PKCS8(key), NTE_BAD_KEY));
  // The two forms are not marked here: the caller must record which one it stored, as
  // ParsePrivateKey reads this one and DecryptPrivateKey the other.
  if (pin.empty()) return Ossl::Serialize<SecretBytes>(i2d_PKCS8_PRIV_KEY_INFO, info.get());
  return Ossl::Serialize<SecretBytes>(i2d_X509_SIG, Encrypt(info.get(), pin).get());
}

SharedKey DecryptPrivateKey(ByteView encryptedKeyInfo, ByteView pin) {
  const auto encrypted =
      Ossl::Parse<EncryptedKeyInfo>(d2i_X509_SIG, encryptedKeyInfo, NTE_KEYSET_ENTRY_BAD);
  const PrivateKeyInfo info(PKCS8_decrypt(encrypted.get(), AsText(pin).data(), int(Size(pin))));
  if (info) return KeyOf(info);
  // A wrong PIN is an expected answer, so its errors are taken off OpenSSL's queue, where a later
  // call could mistake them for its own.
  ERR_clear_error();
  return nullptr;
}

SharedKey ParsePrivateKey(ByteView privateKeyInfo) {
  return Cache</*kPrivate=*/true>().Get(privateKeyInfo, [&] {
    return KeyOf(
        Ossl::Parse<PrivateKeyInfo>(d2i_PKCS8_PRIV_KEY_INFO, privateKeyInfo, NTE_KEYSET_ENTRY_BAD));
  });
}

SharedKey ParsePublicKey(ByteView publicKeyInfo) {
  return Cache</*kPrivate=*/false>().Get(publicKeyInfo, [&] {
    return Ossl::Parse<Ossl::Key>(d2i_PUBKEY, publicKeyInfo, NTE_BAD_PUBLIC_KEY);
  });
}

void ForgetParsedPrivateKeys() { Cache</*kPrivate=*/true>().Clear(); }

}  // namespace Dedidav::Platform
