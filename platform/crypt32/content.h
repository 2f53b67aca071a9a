// The part of a certificate or CRL that never changes. Stores and contexts share it, so that a copy
// costs no parsing.
#pragma once

#include <compare>
#include <memory>
#include <mutex>

#include "base/sized_call.h"
#include "ossl/ossl.h"

namespace Dedidav::Platform {

enum class ContentKind { kCertificate, kCrl };

class Content {
 public:
  // `encoded` is one whole element. Malformed input, and bytes after the element, throw a
  // CRYPT_E_ASN1 code.
  Content(ContentKind kind, ByteView encoded);

  ContentKind kind() const { return kind_; }
  const Bytes& encoded() const { return encoded_; }
  const Bytes& thumbprint() const { return thumbprint_; }

  // What a store holds only one of. A certificate is the same as its exact copy, and never as a
  // look-alike with its issuer and serial number. A CRL is the same as its other editions.
  const Bytes& identity() const { return identity_; }

  // Of a certificate. CryptoAPI's pointers are not constant, but nobody writes through them.
  CERT_INFO* certificateInfo() const { return const_cast<CERT_INFO*>(certificateInfo_.get()); }
  X509* parsedCertificate() const;
  Bytes KeyIdentifier() const;

  // Of a CRL.
  CRL_INFO* crlInfo() const { return const_cast<CRL_INFO*>(crlInfo_.get()); }
  X509_CRL* parsedCrl() const;

  // Of two editions of a CRL, the later one is the greater.
  std::strong_ordering CompareEdition(const Content& other) const;

 private:
  ContentKind kind_;
  Bytes encoded_;
  Bytes thumbprint_;
  Bytes identity_;
  Record<CERT_INFO> certificateInfo_;
  Record<CRL_INFO> crlInfo_;

  // OpenSSL takes far longer to parse than we do, and most items of a store never need it.
  mutable std::mutex parsing_;
  mutable Ossl::Certificate parsedCertificate_;
  mutable Ossl::Crl parsedCrl_;
};

}  // namespace Dedidav::Platform
