/*
 * Encodes the stored public key as an ASN.1 BIT STRING and hashes those bytes into a 20-byte
 * identifier.
 */
#include "enrollment/public_key.h"

#include "support/encoding.h"

namespace Dedidav::PKI::Enroll {

Bytes CPPEnrollX509PublicKey::ComputeKeyIdentifier() const {
  const Bytes bitString = EncodeObject(X509_BITS, &info_->PublicKey);
  return Query([&](BYTE* hash, DWORD* size) {
    return CryptHashCertificate(0, CALG_SHA1, 0, bitString.data(), Size(bitString), hash, size);
  });
}

}  // namespace Dedidav::PKI::Enroll
