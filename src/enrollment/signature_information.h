#pragma once

#include "enrollment/object_id.h"

namespace Dedidav::PKI::Enroll {

// Chooses, from the system's table of object identifiers, the algorithm that signs a request.
class CPPEnrollX509SignatureInformation {
 public:
  // Without a hash algorithm it takes SHA-1 where the key can sign that, else the first that fits.
  CPPEnrollX509SignatureInformation(ObjectIdPtr hashAlgorithm, ObjectIdPtr publicKeyAlgorithm)
      : hashAlgorithm_(std::move(hashAlgorithm)),
        publicKeyAlgorithm_(std::move(publicKeyAlgorithm)) {}

  // The choice is made once. The text lives as long as the object.
  LPSTR GetSignatureAlgorithmOid();

 private:
  void Resolve();

  ObjectIdPtr hashAlgorithm_;
  ObjectIdPtr publicKeyAlgorithm_;
  ObjectIdPtr signatureAlgorithm_;
};

}  // namespace Dedidav::PKI::Enroll
