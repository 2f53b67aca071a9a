#include "crypt32/signer_records.h"

#include "cms/certificate_id.h"

namespace Dedidav::Platform {
namespace {

CRYPT_ALGORITHM_IDENTIFIER AlgorithmRecord(const Cms::Algorithm& algorithm, RecordWriter& out) {
  return {out.Text(algorithm.oid), out.Blob(algorithm.parameters)};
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
SigningCertificateIds<Id> DecodeIds(std::string_view type, Der::Reader& input, RecordWriter& out) {
  const std::vector<Cms::CertificateId> ids =
      Cms::ParseSigningCertificates(type, input.Read().encoded);
  const SigningCertificateIds<Id> list{Size(ids), out.New<Id>(ids.size())};
  for (Id* record = list.ids; const Cms::CertificateId& id : ids) {
    if constexpr (std::is_same_v<Id, HashedCertificateId>) {
      record->hashAlgorithm = AlgorithmRecord(id.fingerprint.algorithm, out);
    }
    record->hash = out.Blob(id.fingerprint.value);
    record->issuer = out.Blob(id.issuer);
    record->serialNumber = out.Blob(Reversed(id.serialNumber));
    ++record;
  }
  return list;
}

}  // namespace

CERT_ID RecordOf(const Cms::SignerId& id, RecordWriter& out) {
  CERT_ID record{};
  if (id.keyId) {
    record.dwIdChoice = CERT_ID_KEY_IDENTIFIER;
    record.KeyId = out.Blob(*id.keyId);
  } else {
    record.dwIdChoice = CERT_ID_ISSUER_SERIAL_NUMBER;
    record.IssuerSerialNumber = {out.Blob(id.issuer), out.Blob(Reversed(id.serialNumber))};
  }
  return record;
}

CRYPT_ATTRIBUTES RecordOf(const Cms::Attributes& attributes, RecordWriter& out) {
  const CRYPT_ATTRIBUTES record{Size(attributes), out.New<CRYPT_ATTRIBUTE>(attributes.size())};
  for (CRYPT_ATTRIBUTE* next = record.rgAttr; const auto& [type, values] : attributes) {
    *next = {out.Text(type), Size(values), out.New<CRYPT_ATTR_BLOB>(values.size())};
    std::ranges::transform(values, next->rgValue,
                           [&](const Bytes& value) { return out.Blob(value); });
    ++next;
  }
  return record;
}

CMSG_CMS_SIGNER_INFO RecordOf(const Cms::SignerInfo& signer, RecordWriter& out) {
  return {.dwVersion = signer.version,
          .SignerId = RecordOf(signer.id, out),
          .HashAlgorithm = AlgorithmRecord(signer.digestAlgorithm, out),
          .HashEncryptionAlgorithm = AlgorithmRecord(signer.signatureAlgorithm, out),
          .EncryptedHash = out.Blob(signer.signature),
          .AuthAttrs = RecordOf(signer.signedAttributes, out),
          .UnauthAttrs = RecordOf(signer.unsignedAttributes, out)};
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

CMSG_CMS_SIGNER_INFO DecodeCmsSignerInfo(Der::Reader& input, RecordWriter& out) {
  return RecordOf(Cms::ParseSignerInfo(input.Read().encoded), out);
}

SigningCertificateIds<Sha1CertificateId> DecodeSigningCertificate(Der::Reader& input,
                                                                  RecordWriter& out) {
  return DecodeIds<Sha1CertificateId>(Cms::kSigningCertificateOid, input, out);
}

SigningCertificateIds<HashedCertificateId> DecodeSigningCertificateV2(Der::Reader& input,
                                                                      RecordWriter& out) {
  return DecodeIds<HashedCertificateId>(Cms::kSigningCertificateV2Oid, input, out);
}

SigningCertificateIds<HashedCertificateId> DecodeOtherSigningCertificate(Der::Reader& input,
                                                                         RecordWriter& out) {
  return DecodeIds<HashedCertificateId>(Cms::kOtherSigningCertificateOid, input, out);
}

}  // namespace Dedidav::Platform
