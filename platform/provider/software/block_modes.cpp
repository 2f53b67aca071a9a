/*
 * Runs the GOST block ciphers in CryptoAPI's modes. ModeRunner hands a mode to OpenSSL where a
 * cipher of that mode exists, and otherwise builds it from single blocks, which BlockCipher
 * transforms. The chaining state lives in the runner, so a message may come in several Update
 * calls, in order and with `final` on the last. Padding is added and removed here in both cases
 * and never by OpenSSL. All work is in place, so the buffer must have room for what OutputSize
 * reports.
 */
#include "provider/software/block_modes.h"

#include <algorithm>

namespace Dedidav::Platform {
namespace {

// The GOST engine changes a GOST 28147-89 key after every 1 KiB (RFC 4357, 2.3.2) unless told not
// to. CryptoAPI's modes use the key as it is.
void NoKeyMeshing(EVP_CIPHER_CTX* context) {
  Ossl::Check(EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_KEY_MESH, 0, nullptr));
}

// OpenSSL's names of a cipher in CryptoAPI's modes; null where it lacks the mode.
struct OsslCiphers {
  const char* block;  // one block at a time: ECB, or else CBC from a zero IV
  const char* cbc;
  const char* ecb;
  const char* running;  // mode 3: GOST 28147-89's counter mode (RFC 5830), OFB for the others
  const char* cfb;

  const char* ForMode(DWORD mode) const {
    switch (mode) {
      case CRYPT_MODE_CBC:
        return cbc;
      case CRYPT_MODE_ECB:
        return ecb;
      case CRYPT_MODE_OFB:
        return running;
      default:
        // Anything unknown would land here as CFB, so callers check IsKnownMode first.
        return cfb;
    }
  }
};

OsslCiphers OsslCiphersOf(const CipherAlgorithm& cipher) {
  switch (cipher.id) {
    case CALG_GOST_28147:
      return {"gost89-cbc", "gost89-cbc", nullptr, "gost89-cnt", "gost89"};
    case CALG_GOST_2015_64:
      // Magma has only CBC here, so its ECB, OFB and CFB are built from single blocks.
      return {"magma-cbc", "magma-cbc", nullptr, nullptr, nullptr};
    case CALG_GOST_2015_128:
      return {"kuznyechik-ecb", "kuznyechik-cbc", "kuznyechik-ecb", "kuznyechik-ofb",
              "kuznyechik-cfb"};
    default:
      Throw(NTE_BAD_ALGID);
  }
}

const EVP_CIPHER* CipherNamed(const char* name) {
  Ossl::Start();
  return Ossl::Check(EVP_get_cipherbyname(name), NTE_BAD_ALGID);
}

// The engine's own choice of S-boxes is a setting of the process's OpenSSL configuration, and so
// never left to it.
Ossl::CipherContext StartCipher(const EVP_CIPHER* cipher, ByteView key, const BYTE* iv,
                                bool encrypt, const char* sBoxes = szOID_GOST_28147_SBOX_Z) {
  Ossl::CipherContext context(Ossl::Check(EVP_CIPHER_CTX_new()));
  // Only the cipher and direction are set at first; the key and IV follow once the settings below
  // are in place.
  Ossl::Check(EVP_CipherInit_ex(context.get(), cipher, nullptr, nullptr, nullptr, encrypt));
  // Only GOST 28147-89 leaves the S-boxes open; the ciphers of GOST R 34.12-2015 have fixed ones.
  if (EVP_CIPHER_get_nid(cipher) == NID_id_Gost28147_89 ||
      std::string_view(EVP_CIPHER_get0_name(cipher)).starts_with("gost89")) {
    NoKeyMeshing(context.get());
    Ossl::Check(
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_SET_SBOX, 0, const_cast<char*>(sBoxes)) > 0);
  }
  Ossl::Check(EVP_CipherInit_ex(context.get(), nullptr, nullptr, key.data(), iv, encrypt));
  // With padding on, OpenSSL would hold back the last block when decrypting, and the checks that
  // the output is as long as the input would fail.
  Ossl::Check(EVP_CIPHER_CTX_set_padding(context.get(), 0));
  return context;
}

void Xor(BYTE* data, const BYTE* with, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) data[i] ^= with[i];
}

}  // namespace

BlockCipher::BlockCipher(const CipherAlgorithm& cipher, ByteView key, const char* sBoxes) {
  const EVP_CIPHER* const evp = CipherNamed(OsslCiphersOf(cipher).block);
  size_ = std::size_t(EVP_CIPHER_get_block_size(evp));
  // CBC on one block with a zero IV equals ECB, since the XOR with zeros changes nothing. That is
  // how a cipher without an ECB name still serves as a plain block cipher.
  chained_ = EVP_CIPHER_get_mode(evp) == EVP_CIPH_CBC_MODE;
  zeroIv_.assign(size_, 0);
  const BYTE* const iv = chained_ ? zeroIv_.data() : nullptr;
  // A context works in one direction, and both are needed: ECB and CBC decrypt with the inverse,
  // while OFB and CFB only ever encrypt.
  encrypt_ = StartCipher(evp, key, iv, true, sBoxes);
  decrypt_ = StartCipher(evp, key, iv, false, sBoxes);
}

void BlockCipher::Transform(Ossl::CipherContext& context, const BYTE* in, BYTE* out) {
  if (chained_) {
    // Each block must start again from the zero IV, or it would be chained to the one before. The
    // -1 keeps the context's direction.
    Ossl::Check(EVP_CipherInit_ex(context.get(), nullptr, nullptr, nullptr, zeroIv_.data(), -1));
  }
  int written = 0;
  Ossl::Check(EVP_CipherUpdate(context.get(), out, &written, in, int(size_)));
  Require(std::size_t(written) == size_, NTE_FAIL);
}

ModeRunner::ModeRunner(const CipherAlgorithm& cipher, ByteView key, DWORD mode, ByteView iv,
                       bool encrypt, bool padding)
    : mode_(mode), encrypt_(encrypt), padding_(padding), blockSize_(cipher.blockBits / 8) {
  Require(IsKnownMode(mode), NTE_BAD_DATA);
  // ECB uses no IV, so any length passes for it.
  Require(iv.size() == blockSize_ || mode == CRYPT_MODE_ECB, NTE_BAD_DATA);
  if (const char* const name = OsslCiphersOf(cipher).ForMode(mode)) {
    const EVP_CIPHER* const evp = CipherNamed(name);
    // OpenSSL takes the IV as a bare pointer, so a cipher that expects a longer one would read
    // past its end.
    Require(mode == CRYPT_MODE_ECB || iv.size() == std::size_t(EVP_CIPHER_get_iv_length(evp)),
            NTE_BAD_DATA);
    library_ = StartCipher(evp, key, mode == CRYPT_MODE_ECB ? nullptr : iv.data(), encrypt);
    return;
  }
  block_.emplace(cipher, key);
  register_.assign(iv.begin(), iv.end());
  gamma_.assign(blockSize_, 0);
  // Marks the gamma as used up, so that the first byte in Stream computes a new one from the IV.
  used_ = blockSize_;
}

bool ModeRunner::IsKnownMode(DWORD mode) {
  return mode == CRYPT_MODE_CBC || mode == CRYPT_MODE_ECB || mode == CRYPT_MODE_OFB ||
         mode == CRYPT_MODE_CFB;
}

std::size_t ModeRunner::OutputSize(std::size_t length, bool final) const {
  if (KeepsLength()) return length;
  // With 8-byte blocks, 13 bytes become 16, and 16 become 24: a full block is added so that there
  // is always padding to remove. Without padding to add, a length that is not whole blocks is
  // refused.
  if (final && padding_ && encrypt_) return length - length % blockSize_ + blockSize_;
  Require(length % blockSize_ == 0, NTE_BAD_DATA);
  return length;
}

std::size_t ModeRunner::Update(BYTE* data, std::size_t length, bool final) {
  const std::size_t total = OutputSize(length, final);
  // For 13 bytes that grow to 16, three bytes of value 3 are appended. They lie beyond `length`,
  // in the caller's spare room.
  if (total != length) {  // PKCS #5: every padding byte holds the count of them
    std::fill(data + length, data + total, BYTE(total - length));
  }
  if (library_) {
    Library(data, total);
  } else if (KeepsLength()) {
    Stream(data, total);
  } else {
    Blocks(data, total);
  }
  if (!KeepsLength() && !encrypt_ && final && padding_) {
    // An empty message has no padding to check, and RemovePadding reads the last byte, so it must
    // not get here with nothing.
    Require(total != 0, NTE_BAD_DATA);
    return RemovePadding(data, total);
  }
  return total;
}

// In place, which OpenSSL allows where it holds back no partial block.
void ModeRunner::Library(BYTE* data, std::size_t length) {
  if (length == 0) return;
  int written = 0;
  Ossl::Check(EVP_CipherUpdate(library_.get(), data, &written, data, int(length)));
  Require(std::size_t(written) == length, NTE_FAIL);
}

void ModeRunner::Blocks(BYTE* data, std::size_t length) {
  const std::size_t size = block_->size();
  SecretBytes saved(size);
  // The loop ends on equality, so `length` must be whole blocks, which OutputSize has made sure
  // of.
  for (BYTE* block = data; block != data + length; block += size) {
    if (mode_ == CRYPT_MODE_ECB) {
      encrypt_ ? block_->Encrypt(block, block) : block_->Decrypt(block, block);
    } else if (encrypt_) {
      Xor(block, register_.data(), size);
      block_->Encrypt(block, block);
      std::copy_n(block, size, register_.begin());
    } else {
      // Decrypting in place destroys the ciphertext that the next block is XORed with, so it is
      // saved first and then swapped into the register.
      std::copy_n(block, size, saved.begin());
      block_->Decrypt(block, block);
      Xor(block, register_.data(), size);
      register_.swap(saved);
    }
  }
}

// OFB encrypts the register again for each block; CFB encrypts the last block of ciphertext.
void ModeRunner::Stream(BYTE* data, std::size_t length) {
  const std::size_t size = block_->size();
  for (std::size_t i = 0; i < length; ++i) {
    // `used_` survives between calls: after 5 bytes in one Update, the next goes on with gamma
    // byte 5, so the way a message is split does not change the result.
    if (used_ == size) {
      block_->Encrypt(register_.data(), gamma_.data());
      if (mode_ == CRYPT_MODE_OFB) register_ = gamma_;
      used_ = 0;
    }
    const BYTE in = data[i];
    data[i] = BYTE(in ^ gamma_[used_]);
    // The register collects ciphertext, which is the output when encrypting and the input when
    // decrypting; `in` is kept because `data[i]` has been overwritten by now.
    if (mode_ == CRYPT_MODE_CFB) register_[used_] = encrypt_ ? data[i] : in;
    ++used_;
  }
}

std::size_t ModeRunner::RemovePadding(const BYTE* data, std::size_t length) const {
  const std::size_t count = data[length - 1];
  // With 8-byte blocks, a last byte of 0 or 9 is refused. The upper bound also keeps the scan
  // below inside the buffer, which holds at least one block. Sixteen bytes that end in 3, 3, 3
  // give 13.
  Require(count >= 1 && count <= blockSize_, NTE_BAD_DATA);
  Require(std::all_of(data + length - count, data + length, [&](BYTE b) { return b == count; }),
          NTE_BAD_DATA);
  return length - count;
}

}  // namespace Dedidav::Platform
