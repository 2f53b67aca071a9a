/*
 * Encrypts and decrypts messages piece by piece under a secret key, and wraps that key for export.
 * The first piece makes Running build a ModeRunner from the current mode and IV; later pieces
 * continue it, and the final one discards it. Setting a parameter also discards it, so settings
 * belong before a message.
 */
#include "provider/software/symmetric_key.h"

#include <algorithm>

#include "provider/software/key_agreement.h"

namespace Dedidav::Platform {
namespace {

DWORD KeyParamNumber(const BYTE* value) {
  // The bytes are copied one by one because the caller's pointer need not be aligned for a DWORD.
  Require(value != nullptr, ERROR_INVALID_PARAMETER);
  DWORD number = 0;
  std::copy_n(value, sizeof number, reinterpret_cast<BYTE*>(&number));
  return number;
}

}  // namespace

SymmetricKey::SymmetricKey(ALG_ID algorithm, ByteView material, bool exportable)
    : cipher_(&FindCipherAlgorithm(algorithm)),
      material_(material.begin(), material.end()),
      exportable_(exportable),
      iv_(blockSize()) {
  Require(material.size() == kSize, NTE_BAD_KEY);
  // A new key has a random IV of one block. The decrypting side must be given the same one through
  // KP_IV.
  Ossl::FillRandom(iv_);
}

std::unique_ptr<SymmetricKey> SymmetricKey::Generate(ALG_ID algorithm, DWORD flags) {
  Require((flags & ~CRYPT_EXPORTABLE) == 0, NTE_BAD_FLAGS);
  SecretBytes material(kSize);
  Ossl::FillRandom(material);
  return std::make_unique<SymmetricKey>(algorithm, material, (flags & CRYPT_EXPORTABLE) != 0);
}

bool SymmetricKey::IsCipher(ALG_ID algorithm) {
  const auto ciphers = CipherAlgorithms();
  return std::ranges::find(ciphers, algorithm, &CipherAlgorithm::id) != ciphers.end();
}

// In bytes: a cipher with 64-bit blocks gives 8. The constructor uses this to size the IV, so
// cipher_ must stay declared before iv_.
std::size_t SymmetricKey::blockSize() const { return cipher_->blockBits / 8; }

Bytes SymmetricKey::GetParam(DWORD parameter) {
  switch (parameter) {
    case KP_ALGID:
      return NumberParam(algorithm());
    case KP_KEYLEN:
      return NumberParam(cipher_->keyBits);
    case KP_BLOCKLEN:
      return NumberParam(cipher_->blockBits);
    case KP_MODE:
      return NumberParam(mode_);
    case KP_PADDING:
      return NumberParam(PKCS5_PADDING);
    case KP_IV:
      return iv_;
    case KP_PERMISSIONS:
      return NumberParam(CRYPT_ENCRYPT | CRYPT_DECRYPT | (exportable_ ? CRYPT_EXPORT : 0));
    default:
      Throw(NTE_BAD_TYPE);
  }
}

// Each of these starts the next message afresh.
void SymmetricKey::SetParam(DWORD parameter, const BYTE* value) {
  switch (parameter) {
    case KP_MODE: {
      const DWORD mode = KeyParamNumber(value);
      Require(ModeRunner::IsKnownMode(mode), NTE_BAD_DATA);
      mode_ = mode;
      break;
    }
    case KP_PADDING:
      Require(KeyParamNumber(value) == PKCS5_PADDING, NTE_BAD_DATA);
      break;
    case KP_IV:
      Require(value != nullptr, ERROR_INVALID_PARAMETER);
      // Exactly one block is read from the caller's pointer, which comes without a length.
      iv_.assign(value, value + blockSize());
      break;
    default:
      Throw(NTE_BAD_TYPE);
  }
  // A refused value throws before this line, so it leaves a running message as it was.
  running_.reset();
}

ModeRunner& SymmetricKey::Running(bool encrypt) {
  // A message keeps the direction it began with. Switching before the final piece is an error,
  // since the chaining state belongs to one direction.
  if (running_ && runningEncrypts_ != encrypt) Throw(NTE_BAD_KEY_STATE);
  if (!running_) {
    running_.emplace(*cipher_, material_, mode_, iv_, encrypt, padding_);
    runningEncrypts_ = encrypt;
  }
  return *running_;
}

std::size_t SymmetricKey::EncryptedSize(std::size_t length, bool final) {
  if (running_ && runningEncrypts_) return running_->OutputSize(length, final);
  // A temporary runner answers the question, so asking for a size does not start a message.
  return ModeRunner(*cipher_, material_, mode_, iv_, true, padding_).OutputSize(length, final);
}

std::size_t SymmetricKey::Encrypt(BYTE* data, std::size_t length, bool final) {
  return Finish(Running(true).Update(data, length, final), final);
}

// A failure ends the message, so that no half-checked state runs on.
std::size_t SymmetricKey::Decrypt(BYTE* data, std::size_t length, bool final) {
  ModeRunner& running = Running(false);
  // The size is dropped; the call is made for its checks. It stands outside the try, so a failure
  // here leaves the message running, while one in Update ends it.
  running.OutputSize(length, final);
  try {
    return Finish(running.Update(data, length, final), final);
  } catch (...) {
    running_.reset();
    throw;
  }
}

Bytes SymmetricKey::Export(Key* wrappingKey, DWORD blobType) {
  Require(blobType == SIMPLEBLOB, NTE_BAD_TYPE);
  auto* const agreed = dynamic_cast<AgreedKey*>(wrappingKey);
  Require(agreed != nullptr, NTE_BAD_KEY);
  Bytes blob = ToBytes(BytesOf(BLOBHEADER{SIMPLEBLOB, kBlobVersion, 0, algorithm()}));
  Append(blob, agreed->Wrap(*this));
  return blob;
}

std::size_t SymmetricKey::Finish(std::size_t result, bool final) {
  // The size was computed before the runner goes, so it remains valid. The next call then starts a
  // new message.
  if (final) running_.reset();
  return result;
}

}  // namespace Dedidav::Platform
