#include "crypt32/signer_records.h"

#include <signing_certificate.h>

#include "cms/certificate_id.h"

namespace Dedidav::Platform {
namespace {

CRYPT_ALGORITHM_IDENTIFIER RecordOf(RecordWriter& writer, const Cms::Algorithm& algorithm) {
  return {writer.Text(algorithm.oid), writer.Blob(algorithm.parameters)};
}

Cms::Algorithm AlgorithmOf(const CRYPT_ALGORITHM_IDENTIFIER& record) {
  Require(record.pszObjId != nullptr, E_INVALIDARG);
  return {record.pszObjId, ToBytes(AsBytes(record.Parameters))};
}

Cms::SignerId SignerIdOf(const CERT_ID& record) {
  if (record.dwIdChoice == CERT_ID_KEY_IDENTIFIER) return {.keyId = ToBytes(AsBytes(record.KeyId))};
  Require(record.dwIdChoice == CERT_ID_ISSUER_SERIAL_NUMBER, E_INVALIDARG);
  return {ToBytes(AsBytes(record.IssuerSerialNumber.Issuer)),
          Reversed(AsBytes(record.IssuerSerialNumber.SerialNumber))};
}

template <class Id>
void WriteCertificateIds(std::string_view type, ByteView encoded, RecordWriter& writer) {
  const std::vector<Cms::CertificateId> ids = Cms::ParseSigningCertificates(type, encoded);
  auto& list = *writer.New<SigningCertificateIds<Id>>();
  list = {Size(ids), writer.New<Id>(ids.size())};
  for (Id* record = list.ids; const Cms::CertificateId& id : ids) {
    if constexpr (std::is_same_v<Id, HashedCertificateId>) {
      record->hashAlgorithm = RecordOf(writer, id.fingerprint.algorithm);
    }
    record->hash = writer.Blob(id.fingerprint.value);
    record->issuer = writer.Blob(id.issuer);
    record->serialNumber = writer.Blob(Reversed(id.serialNumber));
    ++record;
  }
}

}  // namespace

void Fill(RecordWriter& writer, const Cms::SignerId& id, CERT_ID& record) {
  if (id.keyId) {
    record.dwIdChoice = CERT_ID_KEY_IDENTIFIER;
    record.KeyId = writer.Blob(*id.keyId);
  } else {
    record.dwIdChoice = CERT_ID_ISSUER_SERIAL_NUMBER;
    record.IssuerSerialNumber = {writer.Blob(id.issuer), writer.Blob(Reversed(id.serialNumber))};
  }
}

void Fill(RecordWriter& writer, const Cms::Attributes& attributes, CRYPT_ATTRIBUTES& record) {
  record = {Size(attributes), writer.New<CRYPT_ATTRIBUTE>(attributes.size())};
  for (CRYPT_ATTRIBUTE* next = record.rgAttr; const auto& [type, values] : attributes) {
    *next = {writer.Text(type), Size(values), writer.New<CRYPT_ATTR_BLOB>(values.size())};
    std::ranges::transform(values, next->rgValue,
                           [&](const Bytes& value) { return writer.Blob(value); });
    ++next;
  }
}

void Fill(RecordWriter& writer, const Cms::SignerInfo& signer, CMSG_CMS_SIGNER_INFO& record) {
  record.dwVersion = signer.version;
  Fill(writer, signer.id, record.SignerId);
  record.HashAlgorithm = RecordOf(writer, signer.digestAlgorithm);
  record.HashEncryptionAlgorithm = RecordOf(writer, signer.signatureAlgorithm);
  record.EncryptedHash = writer.Blob(signer.signature);
  Fill(writer, signer.signedAttributes, record.AuthAttrs);
  Fill(writer, signer.unsignedAttributes, record.UnauthAttrs);
}

Cms::Attributes AttributesOf(const CRYPT_ATTRIBUTES& record) {
  Cms::Attributes attributes;
  for (const CRYPT_ATTRIBUTE& attribute : std::span(record.rgAttr, record.cAttr)) {
    Require(attribute.pszObjId != nullptr, E_INVALIDARG);
    attributes.push_back({attribute.pszObjId, {}});
    for (const CRYPT_ATTR_BLOB& value : std::span(attribute.rgValue, attribute.cValue)) {
      Der::Reader reader(AsBytes(value));
      attributes.back().values.push_back(ToBytes(reader.Read().encoded));
      reader.ExpectEnd();
    }
  }
  return attributes;
}

Cms::SignerInfo SignerOf(const CMSG_CMS_SIGNER_INFO& record) {
  return {.version = record.dwVersion,
          .id = SignerIdOf(record.SignerId),
          .digestAlgorithm = AlgorithmOf(record.HashAlgorithm),
          .signedAttributes = AttributesOf(record.AuthAttrs),
          .signatureAlgorithm = AlgorithmOf(record.HashEncryptionAlgorithm),
          .signature = ToBytes(AsBytes(record.EncryptedHash)),
          .unsignedAttributes = AttributesOf(record.UnauthAttrs)};
}

void DecodeCmsSignerInfo(ByteView encoded, RecordWriter& writer) {
  Fill(writer, Cms::ParseSignerInfo(encoded), *writer.New<CMSG_CMS_SIGNER_INFO>());
}

void DecodeSigningCertificate(ByteView encoded, RecordWriter& writer) {
  WriteCertificateIds<Sha1CertificateId>(Cms::kSigningCertificateOid, encoded, writer);
}

void DecodeSigningCertificateV2(ByteView encoded, RecordWriter& writer) {
  WriteCertificateIds<HashedCertificateId>(Cms::kSigningCertificateV2Oid, encoded, writer);
}

void DecodeOtherSigningCertificate(ByteView encoded, RecordWriter& writer) {
  WriteCertificateIds<HashedCertificateId>(Cms::kOtherSigningCertificateOid, encoded, writer);
}

}  // namespace Dedidav::Platform
