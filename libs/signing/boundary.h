// What the companion libraries do at their C boundary: take the callers' blocks, and hand out bytes
// that the caller gives back to be freed.
#pragma once

#include "base/bytes.h"

namespace Dedidav::Signing {

// The object behind a pointer that the caller must give.
template <class T>
T& Given(T* pointer) {
  Require(pointer != nullptr, E_INVALIDARG);
  return *pointer;
}

// A block that starts with its own size, which must be that of the version we know.
template <class T>
const T& Block(const T* block) {
  Require(Given(block).size == sizeof(T), E_INVALIDARG);
  return *block;
}

class BlobResult : public CRYPT_DATA_BLOB {
 public:
  explicit BlobResult(Bytes bytes) : CRYPT_DATA_BLOB(AsBlob(bytes)), bytes_(std::move(bytes)) {}
  BlobResult(const BlobResult&) = delete;

 private:
  Bytes bytes_;
};

}  // namespace Dedidav::Signing
