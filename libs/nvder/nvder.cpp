/*
 * Turns an encoded signing-certificate attribute into a list of certificate identifiers. The three
 * types share ReadCerts and differ in the OID they hand to it, by which the parser is told which
 * attribute it reads.
 */
#include "nvder/nvder.h"

#include "cms/certificate_id.h"

namespace Dedidav::ASN1 {
namespace {

std::vector<COtherCertID> ReadCerts(const char* attributeOid, ByteView value) {
  std::vector<COtherCertID> certs;
  for (const Cms::CertificateId& id : Cms::ParseSigningCertificates(attributeOid, value)) {
    certs.push_back({{id.fingerprint.algorithm.oid, id.fingerprint.value}, std::nullopt});
    // The issuer alone decides: without one, issuerSerial stays null, so that an absent name is
    // not mistaken for an empty one.
    if (!id.issuer.empty()) certs.back().issuerSerial = {id.issuer, id.serialNumber};
  }
  return certs;
}

}  // namespace

const char* const CAttrSigningCertificate::kOid = Cms::kSigningCertificateOid;
const char* const CAttrSigningCertificateV2::kOid = Cms::kSigningCertificateV2Oid;
const char* const CAttrOtherSigningCertificate::kOid = Cms::kOtherSigningCertificateOid;

CAttrSigningCertificate::CAttrSigningCertificate(ByteView value) : certs(ReadCerts(kOid, value)) {}

CAttrSigningCertificateV2::CAttrSigningCertificateV2(ByteView value)
    : certs(ReadCerts(kOid, value)) {}

CAttrOtherSigningCertificate::CAttrOtherSigningCertificate(ByteView value)
    : certs(ReadCerts(kOid, value)) {}

}  // namespace Dedidav::ASN1
