// References by digest: how the attributes of ESS (RFC 2634, 5035) and CAdES (RFC 5126) name a
// certificate, a CRL or an OCSP response.
#pragma once

#include "cms/signer_info.h"

namespace Dedidav::Cms {

constexpr char kSha1Oid[] = "1.3.14.3.2.26";
constexpr char kSha256Oid[] = "2.16.840.1.101.3.4.2.1";

// The three attributes by which a signer names its certificate.
constexpr char kSigningCertificateOid[] = "1.2.840.113549.1.9.16.2.12";
constexpr char kOtherSigningCertificateOid[] = "1.2.840.113549.1.9.16.2.19";
constexpr char kSigningCertificateV2Oid[] = "1.2.840.113549.1.9.16.2.47";
constexpr const char* kSigningCertificateOids[] = {
    kSigningCertificateOid, kOtherSigningCertificateOid, kSigningCertificateV2Oid};

struct Fingerprint {
  Algorithm algorithm;
  Bytes value;
};

Fingerprint ReadOtherHash(Der::Reader& reader);
Bytes EncodeOtherHash(const Fingerprint& fingerprint);

struct CertificateId {
  Fingerprint fingerprint;
  Bytes issuer{};        // an encoded Name; empty when absent
  Bytes serialNumber{};  // the content of the INTEGER; empty when absent
};

CertificateId ReadOtherCertId(Der::Reader& reader);
Bytes EncodeOtherCertId(const CertificateId& id);

// The value of one of the three attributes. Its first identifier is that of the signer.
std::vector<CertificateId> ParseSigningCertificates(std::string_view type, ByteView value);
Bytes EncodeSigningCertificateV2(const CertificateId& id);

}  // namespace Dedidav::Cms
