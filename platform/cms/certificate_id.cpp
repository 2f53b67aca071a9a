#include "cms/certificate_id.h"

namespace Dedidav::Cms {
namespace {

constexpr Der::Tag kDirectoryNameTag = Der::Context(4);

// IssuerSerial ::= SEQUENCE { issuer SEQUENCE OF GeneralName, serialNumber INTEGER }
CertificateId ReadOptionalIssuerSerial(Fingerprint fingerprint, Der::Reader& reader) {
  CertificateId id{std::move(fingerprint)};
  if (reader.AtEnd()) return id;
  Der::Reader fields = reader.Enter();
  id.issuer = ToBytes(fields.Enter().Enter(kDirectoryNameTag).Read(Der::kSequence).encoded);
  id.serialNumber = ToBytes(fields.Read(Der::kInteger).content);
  reader.ExpectEnd();
  return id;
}

Bytes EncodeIssuerSerial(const CertificateId& id) {
  return Der::Sequence({Der::Sequence({Der::Encode(kDirectoryNameTag, id.issuer)}),
                        Der::Encode(Der::kInteger, id.serialNumber)});
}

// ESSCertID ::= SEQUENCE { certHash OCTET STRING (SHA-1), issuerSerial IssuerSerial OPTIONAL }
CertificateId ReadEssCertId(Der::Reader& reader) {
  Der::Reader fields = reader.Enter();
  return ReadOptionalIssuerSerial({{kSha1Oid}, fields.ReadOctets()}, fields);
}

// ESSCertIDv2 ::= SEQUENCE {
//   hashAlgorithm AlgorithmIdentifier DEFAULT { id-sha256 },
//   certHash OCTET STRING,
//   issuerSerial IssuerSerial OPTIONAL }
CertificateId ReadEssCertIdV2(Der::Reader& reader) {
  Der::Reader fields = reader.Enter();
  const Algorithm algorithm =
      fields.NextIs(Der::kSequence) ? ReadAlgorithm(fields) : Algorithm{kSha256Oid};
  return ReadOptionalIssuerSerial({algorithm, fields.ReadOctets()}, fields);
}

}  // namespace

// OtherHash ::= CHOICE {
//   sha1Hash OCTET STRING,
//   otherHash SEQUENCE { hashAlgorithm AlgorithmIdentifier, hashValue OCTET STRING } }
Fingerprint ReadOtherHash(Der::Reader& reader) {
  if (!reader.NextIs(Der::kSequence)) return {{kSha1Oid}, reader.ReadOctets()};
  Der::Reader fields = reader.Enter();
  return {ReadAlgorithm(fields), fields.ReadOctets()};
}

Bytes EncodeOtherHash(const Fingerprint& fingerprint) {
  return Der::Sequence({Encode(fingerprint.algorithm), Der::Octets(fingerprint.value)});
}

// OtherCertID ::= SEQUENCE { otherCertHash OtherHash, issuerSerial IssuerSerial OPTIONAL }
CertificateId ReadOtherCertId(Der::Reader& reader) {
  Der::Reader fields = reader.Enter();
  return ReadOptionalIssuerSerial(ReadOtherHash(fields), fields);
}

Bytes EncodeOtherCertId(const CertificateId& id) {
  return Der::Sequence({EncodeOtherHash(id.fingerprint), EncodeIssuerSerial(id)});
}

// All three are: SEQUENCE { certs SEQUENCE OF identifier, policies SEQUENCE OF ... OPTIONAL }
std::vector<CertificateId> ParseSigningCertificates(std::string_view type, ByteView value) {
  const auto read = type == kSigningCertificateV2Oid ? ReadEssCertIdV2
                    : type == kSigningCertificateOid ? ReadEssCertId
                                                     : ReadOtherCertId;
  Der::Reader list = Der::Reader(value).Enter().Enter();
  std::vector<CertificateId> ids;
  do {
    ids.push_back(read(list));
  } while (!list.AtEnd());
  return ids;
}

Bytes EncodeSigningCertificateV2(const CertificateId& id) {
  const Algorithm& algorithm = id.fingerprint.algorithm;
  const Bytes certId = Der::Sequence({algorithm.oid == kSha256Oid ? Bytes() : Encode(algorithm),
                                      Der::Octets(id.fingerprint.value), EncodeIssuerSerial(id)});
  return Der::Sequence({Der::Sequence({certId})});
}

}  // namespace Dedidav::Cms
