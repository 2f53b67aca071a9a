// The ASN.1 class library: the values that the module reads by itself but whose parser, in the
// platform's cms/, it does not include.
// Malformed input is thrown as one of the CRYPT_E_ASN1 codes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/bytes.h"

namespace Dedidav::ASN1 {

struct COtherHash {
  std::string algorithm;  // an OID; that of SHA-1 where the encoding names none
  Bytes value;

  bool operator==(const COtherHash&) const = default;
};

struct CIssuerSerial {
  Bytes issuer;        // an encoded Name
  Bytes serialNumber;  // most significant byte first

  bool operator==(const CIssuerSerial&) const = default;
};

// OtherCertID ::= SEQUENCE { otherCertHash OtherHash, issuerSerial IssuerSerial OPTIONAL }
// An ESSCertID or an ESSCertIDv2 says no more than this, and is read as one too.
struct COtherCertID {
  COtherHash otherCertHash;
  std::optional<CIssuerSerial> issuerSerial;

  bool operator==(const COtherCertID&) const = default;
};

// The attributes by which a signer names its certificate. Each is made from an encoded value, and
// has at least one identifier in `certs`: the first is the signer's own.

struct CAttrSigningCertificate {  // RFC 2634, 5.4
  static const char* const kOid;
  explicit CAttrSigningCertificate(ByteView value);
  std::vector<COtherCertID> certs;
};

struct CAttrSigningCertificateV2 {  // RFC 5035, 3
  static const char* const kOid;
  explicit CAttrSigningCertificateV2(ByteView value);
  std::vector<COtherCertID> certs;
};

struct CAttrOtherSigningCertificate {  // RFC 3126, 3.8.2
  static const char* const kOid;
  explicit CAttrOtherSigningCertificate(ByteView value);
  std::vector<COtherCertID> certs;
};

}  // namespace Dedidav::ASN1
