// CryptProtectData and its inverse: AES-256-GCM under a key that lives and dies with the process.
// A sealed block is the nonce, the tag and the ciphertext.
#include "ossl/ossl.h"

using namespace Dedidav;

namespace {

constexpr int kKeySize = 32;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;
// The tag starts at byte 12 and the ciphertext at byte 28, so 100 clear bytes make a block of 128.
constexpr int kHeaderSize = kNonceSize + kTagSize;

// The values go to EVP_CipherInit_ex as its `enc` argument, where 1 encrypts and 0 decrypts, so
// they must not change.
enum Direction { kDecrypt = 0, kEncrypt = 1 };

// The static is initialized at the first use, once even if several threads arrive together. If
// FillRandom throws, the next call tries again.
const SecretBytes& ProcessKey() {
  static const SecretBytes key = [] {
    SecretBytes random(kKeySize);
    Ossl::FillRandom(random);
    return random;
  }();
  return key;
}

// `tag` is read when decrypting and written when encrypting. GCM adds no padding, so `output`
// needs exactly as many bytes as `input` has.
void RunCipher(Direction direction, const BYTE* nonce, BYTE* tag, ByteView input, BYTE* output) {
  const Ossl::CipherContext owner(Ossl::Check(EVP_CIPHER_CTX_new()));
  EVP_CIPHER_CTX* const cipher = owner.get();
  Ossl::Check(
      EVP_CipherInit_ex(cipher, EVP_aes_256_gcm(), nullptr, ProcessKey().data(), nonce, direction));
  int written = 0;
  Ossl::Check(EVP_CipherUpdate(cipher, output, &written, input.data(), int(Size(input))));
  if (direction == kDecrypt) {
    // Has to be set before the final step, which compares it with the computed tag.
    Ossl::Check(EVP_CIPHER_CTX_ctrl(cipher, EVP_CTRL_AEAD_SET_TAG, kTagSize, tag));
  }
  // When decrypting, `output` already holds clear text that is not yet verified; a wrong tag
  // throws here, before a caller can pass it on.
  Ossl::Check(EVP_CipherFinal_ex(cipher, output + written, &written), NTE_BAD_DATA);
  if (direction == kEncrypt) {
    // The tag exists only once the final step is done.
    Ossl::Check(EVP_CIPHER_CTX_ctrl(cipher, EVP_CTRL_AEAD_GET_TAG, kTagSize, tag));
  }
}

DATA_BLOB LocalCopy(ByteView bytes) {
  // The memory comes from LocalAlloc and passes to the caller, who frees it with LocalFree.
  auto* const copy = static_cast<BYTE*>(Check(LocalAlloc(LMEM_FIXED, bytes.size())));
  std::ranges::copy(bytes, copy);
  return {Size(bytes), copy};
}

}  // namespace

// The description is a label for a prompt, and there is none.
BOOL CryptProtectData(DATA_BLOB* clear, LPCWSTR /*description*/, DATA_BLOB* entropy, void* reserved,
                      CRYPTPROTECT_PROMPTSTRUCT* prompt, DWORD flags, DATA_BLOB* sealed) {
  return GuardApi([&] {
    Require(clear && sealed && !entropy && !reserved && !prompt && flags == 0,
            ERROR_INVALID_PARAMETER);
    // The sum is made in std::size_t, since an int plus a DWORD would be computed in 32 bits.
    Bytes block(std::size_t{kHeaderSize} + clear->cbData);
    // Each block needs a fresh nonce: using one twice under the same key breaks GCM's secrecy and
    // its tags.
    Ossl::FillRandom({block.data(), kNonceSize});
    RunCipher(kEncrypt, block.data(), block.data() + kNonceSize, AsBytes(*clear),
              block.data() + kHeaderSize);
    *sealed = LocalCopy(block);
  });
}

BOOL CryptUnprotectData(DATA_BLOB* sealed, LPWSTR* description, DATA_BLOB* entropy, void* reserved,
                        CRYPTPROTECT_PROMPTSTRUCT* prompt, DWORD flags, DATA_BLOB* clear) {
  return GuardApi([&] {
    Require(sealed && clear && !description && !entropy && !reserved && !prompt && flags == 0,
            ERROR_INVALID_PARAMETER);
    // Keeps the subtraction below from wrapping around. A block of exactly 28 bytes passes and
    // stands for empty data.
    Require(sealed->cbData >= kHeaderSize, NTE_BAD_DATA);
    // Decrypts into a buffer of its own, so `*clear` is set only after the tag has matched.
    SecretBytes data(sealed->cbData - kHeaderSize);
    RunCipher(kDecrypt, sealed->pbData, sealed->pbData + kNonceSize,
              AsBytes(*sealed).subspan(kHeaderSize), data.data());
    *clear = LocalCopy(data);
  });
}
