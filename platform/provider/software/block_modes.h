// The modes of operation of the GOST block ciphers, as CryptoAPI numbers them. OpenSSL has each
// cipher in some modes; the others are built here on its single-block transformation.
#pragma once

#include <optional>

#include "ossl/ossl.h"
#include "provider/software/algorithms.h"

namespace Dedidav::Platform {

// One block at a time, either way.
class BlockCipher {
 public:
  // `sBoxes` is the OID of GOST 28147-89's S-boxes.
  BlockCipher(const CipherAlgorithm& cipher, ByteView key,
              const char* sBoxes = szOID_GOST_28147_SBOX_Z);

  std::size_t size() const { return size_; }
  void Encrypt(const BYTE* in, BYTE* out) { Transform(encrypt_, in, out); }
  void Decrypt(const BYTE* in, BYTE* out) { Transform(decrypt_, in, out); }

 private:
  void Transform(Ossl::CipherContext& context, const BYTE* in, BYTE* out);

  std::size_t size_;
  bool chained_;  // the cipher is OpenSSL's CBC, so each block starts from a zero IV
  Bytes zeroIv_;
  Ossl::CipherContext encrypt_;
  Ossl::CipherContext decrypt_;
};

// The running state of one message. ECB and CBC take whole blocks, with PKCS #5 padding on the
// last when asked; the others keep the length and run on across pieces of any size.
class ModeRunner {
 public:
  ModeRunner(const CipherAlgorithm& cipher, ByteView key, DWORD mode, ByteView iv, bool encrypt,
             bool padding);

  static bool IsKnownMode(DWORD mode);

  // How long the result of `length` bytes is. Throws NTE_BAD_DATA for a length that the mode
  // cannot take.
  std::size_t OutputSize(std::size_t length, bool final) const;

  // In place; `data` has room for OutputSize. Answers the length of the result.
  std::size_t Update(BYTE* data, std::size_t length, bool final);

 private:
  bool KeepsLength() const { return mode_ == CRYPT_MODE_OFB || mode_ == CRYPT_MODE_CFB; }
  void Library(BYTE* data, std::size_t length);
  void Blocks(BYTE* data, std::size_t length);
  void Stream(BYTE* data, std::size_t length);
  std::size_t RemovePadding(const BYTE* data, std::size_t length) const;

  DWORD mode_;
  bool encrypt_;
  bool padding_;
  std::size_t blockSize_;
  Ossl::CipherContext library_;       // the mode, where OpenSSL has it
  std::optional<BlockCipher> block_;  // else the cipher, for the mode built here
  SecretBytes register_;              // the chaining value or the feedback
  SecretBytes gamma_;
  std::size_t used_;  // of gamma_
};

}  // namespace Dedidav::Platform
