#pragma once

#include <optional>

#include "provider/provider.h"
#include "provider/software/block_modes.h"

namespace Dedidav::Platform {

// A secret key of one of the GOST ciphers, with the state of the message that it is working on.
class SymmetricKey : public Key {
 public:
  static constexpr std::size_t kSize = 32;

  // The key of an HMAC, made from a hash value.
  explicit SymmetricKey(std::span<const BYTE, kSize> material)
      : SymmetricKey(CALG_GOST_28147, material, /*exportable=*/false) {}

  // NTE_BAD_ALGID for an algorithm that is no GOST cipher, NTE_BAD_KEY for material of another
  // size.
  SymmetricKey(ALG_ID algorithm, ByteView material, bool exportable);

  // Random material.
  static std::unique_ptr<SymmetricKey> Generate(ALG_ID algorithm, DWORD flags);

  static bool IsCipher(ALG_ID algorithm);

  ALG_ID algorithm() const { return cipher_->id; }
  ByteView material() const { return material_; }
  bool exportable() const { return exportable_; }
  std::size_t blockSize() const;

  Bytes GetParam(DWORD parameter) override;
  void SetParam(DWORD parameter, const BYTE* value) override;

  std::size_t EncryptedSize(std::size_t length, bool final) override;
  std::size_t Encrypt(BYTE* data, std::size_t length, bool final) override;
  std::size_t Decrypt(BYTE* data, std::size_t length, bool final) override;

  // A SIMPLEBLOB under an agreed key.
  Bytes Export(Key* wrappingKey, DWORD blobType) override;

 private:
  ModeRunner& Running(bool encrypt);
  std::size_t Finish(std::size_t result, bool final);

  const CipherAlgorithm* cipher_;
  SecretBytes material_;
  bool exportable_;
  DWORD mode_ = CRYPT_MODE_CFB;
  bool padding_ = true;
  Bytes iv_;
  std::optional<ModeRunner> running_;
  bool runningEncrypts_ = false;
};

}  // namespace Dedidav::Platform
