#pragma once

#include <signing_certificate.h>

#include <optional>
#include <string>

#include "support/cert_store.h"

namespace Dedidav::PKI::CAdES {

// Nothing for a hash algorithm that the system does not have.
std::optional<Bytes> CalculateCertificateHash(ByteView encoded, const std::string& hashOid);

// The ESSCertID of a signing-certificate attribute, or the sid of a SignerInfo, in the terms of
// CryptoAPI: issuer, serial number and hash. Any of them may be missing.
class CCertificateId {
 public:
  // Each takes the value of an attribute, and gives nothing when that cannot be decoded.
  static std::optional<CCertificateId> decodeFromSigningCertificate(ByteView value);
  static std::optional<CCertificateId> decodeFromSigningCertificateV2(ByteView value);
  static std::optional<CCertificateId> decodeFromOtherSigningCertificate(ByteView value);

  bool hasIssuerSerial() const { return !issuer_.empty() && !serialNumber_.empty(); }
  bool hasHash() const { return !hash_.empty(); }

  // Adds the SignerInfo's sid, which stands in for a missing issuerSerial.
  void getIdParamFromCMSSignerInfo(HCRYPTMSG message, DWORD signerIndex);

  // What to look for in a store. It points into this object.
  CERT_ID getCertId() const;

  // Whether the certificate has the hash.
  bool isValidForCertificate(const ATL2::CCertContext& certificate) const;

 private:
  template <class Id>
  static std::optional<CCertificateId> decode(LPCSTR type, ByteView value);

  std::string hashAlgorithm_;
  Bytes hash_;
  Bytes issuer_;
  Bytes serialNumber_;
  Record<CERT_ID> signerId_;
};

// The first certificate that fits all that `id` tells; empty when there is none.
ATL2::CCertContext FindCertificateById(const ATL2::CCertStore& store, const CCertificateId& id);

}  // namespace Dedidav::PKI::CAdES
