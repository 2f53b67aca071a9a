#include "provider/software/key_transport.h"

#include <openssl/core_names.h>
#include <openssl/hmac.h>
#include <openssl/rsa.h>

#include <cstdint>

#include "base/call_budget.h"

namespace Dedidav::Platform {
namespace {

constexpr BYTE kBlockType = 0x02;                     // RFC 8017, 7.2.1: encryption
constexpr std::size_t kLeastPadding = 8;              // PS is at least eight octets long
constexpr std::size_t kOverhead = 3 + kLeastPadding;  // 0x00, 0x02, PS and the 0x00 after it
constexpr std::string_view kRejectionLabel = "rsaEncryption key transport rejection";

// All ones where `value` is zero, else zero, computed without a branch. The barrier keeps the
// optimiser from seeing that the result is one of two values, and so from making it a branch.
BYTE ZeroMask(BYTE value) {
  std::uint32_t wide = value;
  __asm__("" : "+r"(wide));
  return BYTE(0U - ((wide - 1U) >> 31U));  // 1 - 1 wraps to the top bit only for zero
}

BYTE NonzeroMask(BYTE value) { return BYTE(~ZeroMask(value)); }

// m = c^d mod n, as many bytes as the modulus, by OpenSSL's blinded private-key operation. All zero
// where OpenSSL refuses the block for what anyone can see: more bytes than the modulus, or a
// number not below it. Such a block is then rejected like any other bad one.
SecretBytes RawDecrypt(EVP_PKEY* key, ByteView encryptedKey, std::size_t modulusSize) {
  SecretBytes block(modulusSize);
  const Ossl::KeyContext context(Ossl::Check(EVP_PKEY_CTX_new(key, nullptr)));
  Ossl::Check(EVP_PKEY_decrypt_init(context.get()));
  Ossl::Check(EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_NO_PADDING));
  std::size_t size = block.size();
  if (EVP_PKEY_decrypt(context.get(), block.data(), &size, encryptedKey.data(),
                       encryptedKey.size()) <= 0 ||
      size != block.size()) {
    ERR_clear_error();
    std::ranges::fill(block, BYTE{0});
  }
  return block;
}

// The secret of the rejection is the private key's own: SHA-256 of the private exponent d, as
// many bytes as the modulus.
SecretBytes RejectionSecret(EVP_PKEY* key, std::size_t modulusSize) {
  BIGNUM* exponent = nullptr;
  Ossl::Check(EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_RSA_D, &exponent));
  const Ossl::BigNumber d(exponent);
  SecretBytes encoded(modulusSize);
  Ossl::Check(BN_bn2binpad(d.get(), encoded.data(), int(Size(encoded))));
  SecretBytes secret(SHA256_DIGEST_LENGTH);
  Ossl::Check(
      EVP_Digest(encoded.data(), encoded.size(), secret.data(), nullptr, EVP_sha256(), nullptr));
  return secret;
}

// The key that stands in for a bad block: HMAC-SHA-256 under the secret, in counter mode, of a
// counter byte, the label and the block as it came.
SecretBytes RejectionKey(ByteView secret, ByteView encryptedKey, std::size_t size) {
  SecretBytes key;
  key.reserve(size + EVP_MAX_MD_SIZE);
  for (BYTE counter = 0; key.size() < size; ++counter) {
    Bytes input{counter};
    Append(input, AsBytes(kRejectionLabel));
    Append(input, encryptedKey);
    SecretBytes piece(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    Ossl::Check(HMAC(EVP_sha256(), secret.data(), int(Size(secret)), input.data(), input.size(),
                     piece.data(), &length));
    key.insert(key.end(), piece.begin(), piece.begin() + length);
  }
  key.resize(size);
  return key;
}

}  // namespace

SecretBytes DecryptTransportedKey(EVP_PKEY* key, ByteView encryptedKey, std::size_t size) {
  Require(EVP_PKEY_is_a(key, "RSA") == 1, NTE_BAD_DATA);
  Require(size != 0 && size <= EVP_MAX_KEY_LENGTH, NTE_BAD_LEN);
  const auto modulusSize = std::size_t(Ossl::Check(EVP_PKEY_get_size(key)));
  ChargeWork(Work::kPublicKeyOperation);  // whatever the block holds, so that it says nothing of it
  SecretBytes rejection = RejectionKey(RejectionSecret(key, modulusSize), encryptedKey, size);
  if (modulusSize < kOverhead + size) return rejection;  // too short a modulus for any such key
  const SecretBytes block = RawDecrypt(key, encryptedKey, modulusSize);

  // The key's length fixes where the zero before it stands, so every byte is read at a place that
  // the padding does not choose, and a key of any other length fails the check.
  const std::size_t separator = modulusSize - size - 1;
  BYTE good = ZeroMask(block[0]) & ZeroMask(block[1] ^ kBlockType) & ZeroMask(block[separator]);
  for (std::size_t at = 2; at < separator; ++at) good &= NonzeroMask(block[at]);

  SecretBytes content(size);
  for (std::size_t at = 0; at < size; ++at) {
    content[at] = BYTE((block[separator + 1 + at] & good) | (rejection[at] & BYTE(~good)));
  }
  return content;
}

}  // namespace Dedidav::Platform
