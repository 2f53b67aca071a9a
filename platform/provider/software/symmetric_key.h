#pragma once

#include "provider/provider.h"

namespace Dedidav::Platform {

// A secret key of one of the GOST ciphers.
class SymmetricKey : public Key {
 public:
  static constexpr std::size_t kSize = 32;

  explicit SymmetricKey(std::span<const BYTE, kSize> material)
      : material_(material.begin(), material.end()) {}

  ByteView material() const { return material_; }

 private:
  SecretBytes material_;
};

}  // namespace Dedidav::Platform
