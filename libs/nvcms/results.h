// The blocks that the library hands out, each owning what it points to.
#pragma once

#include "nvcms/nvcms.h"
#include "nvcms/verification.h"
#include "signing/boundary.h"

namespace Dedidav::Cades {

using Signing::BlobResult;

class ArrayResult : public CadesBlobArray {
 public:
  // The blobs point into items_, not into the moved-from parameter, and both vectors must stay
  // unchanged from here on.
  explicit ArrayResult(std::vector<Bytes> items) : items_(std::move(items)) {
    for (const Bytes& item : items_) blobs_.push_back(AsBlob(item));
    count = Size(blobs_);
    blobs = blobs_.data();
  }
  // A copy's blobs would still point into the first object's storage.
  ArrayResult(const ArrayResult&) = delete;

 private:
  std::vector<Bytes> items_;
  std::vector<CRYPT_DATA_BLOB> blobs_;
};

class VerificationResult : public CadesVerificationInfo {
 public:
  // The times must point into the member verdict_, since the argument may be gone after
  // construction. A time that is not set stays null.
  explicit VerificationResult(const Verdict& verdict) : CadesVerificationInfo{}, verdict_(verdict) {
    size = sizeof(CadesVerificationInfo);
    status = static_cast<DWORD>(verdict.status);
    if (verdict_.signingTime) signingTime = &*verdict_.signingTime;
    if (verdict_.stampTime) signatureTimeStampTime = &*verdict_.stampTime;
  }
  VerificationResult(const VerificationResult&) = delete;

 private:
  Verdict verdict_;
};

}  // namespace Dedidav::Cades
