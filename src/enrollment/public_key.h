#pragma once

#include "base/sized_call.h"
#include "enrollment/object_id.h"

namespace Dedidav::PKI::Enroll {

// The public key that a request asks to have certified.
class CPPEnrollX509PublicKey {
 public:
  explicit CPPEnrollX509PublicKey(Record<CERT_PUBLIC_KEY_INFO> info)
      : info_(std::move(info)), algorithm_(MakeObjectId(info_->Algorithm.pszObjId)) {}

  const CERT_PUBLIC_KEY_INFO& info() const { return *info_; }
  const ObjectIdPtr& algorithm() const { return algorithm_; }

  // The SHA-1 hash of the key's whole BIT STRING. RFC 5280 suggests leaving out the tag, the length
  // and the count of unused bits, but allows any method.
  Bytes ComputeKeyIdentifier() const;

 private:
  Record<CERT_PUBLIC_KEY_INFO> info_;
  ObjectIdPtr algorithm_;
};

}  // namespace Dedidav::PKI::Enroll
