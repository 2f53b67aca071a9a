#include "crypt32/signed_records.h"

#include "crypt32/codec/codecs.h"

namespace Dedidav::Platform {
namespace {

CERT_NAME_BLOB DecodeName(Der::Reader& input, RecordWriter& out) {
  return out.Blob(input.Read(Der::kSequence).encoded);
}

// Certificates, CRLs and the entries of CRLs all end in optional extensions.
template <class Info>
void DecodeLastExtensions(Der::Reader& fields, Info& info, RecordWriter& out) {
  if (fields.AtEnd()) return;
  DecodeList(fields.Enter(), out, DecodeExtension, info.cExtension, info.rgExtension);
  fields.ExpectEnd();
}

template <class Info>
void DecodeLastExtensions(Der::Reader& fields, Der::Tag wrapper, Info& info, RecordWriter& out) {
  if (fields.AtEnd()) return;
  Der::Reader wrapped = fields.Enter(wrapper);
  DecodeLastExtensions(wrapped, info, out);
  fields.ExpectEnd();
}

// SEQUENCE { toBeSigned SEQUENCE, signatureAlgorithm AlgorithmIdentifier, signature BIT STRING }
Der::Reader EnterToBeSigned(Der::Reader& input) {
  Der::Reader whole = input.Enter();
  const Der::Reader toBeSigned = whole.Enter();
  whole.Read(Der::kSequence);
  whole.Read(Der::kBitString);
  whole.ExpectEnd();
  return toBeSigned;
}

// SEQUENCE { userCertificate INTEGER, revocationDate Time, crlEntryExtensions Extensions OPTIONAL }
CRL_ENTRY DecodeCrlEntry(Der::Reader& input, RecordWriter& out) {
  Der::Reader fields = input.Enter();
  CRL_ENTRY entry{};
  entry.SerialNumber = IntegerOf(fields.Read(Der::kInteger), out);
  entry.RevocationDate = fields.ReadTime();
  DecodeLastExtensions(fields, entry, out);
  return entry;
}

}  // namespace

// TBSCertificate ::= SEQUENCE {
//   version [0] EXPLICIT INTEGER DEFAULT v1, serialNumber INTEGER, signature AlgorithmIdentifier,
//   issuer Name, validity SEQUENCE { notBefore Time, notAfter Time }, subject Name,
//   subjectPublicKeyInfo SubjectPublicKeyInfo,
//   issuerUniqueID [1] IMPLICIT BIT STRING OPTIONAL,
//   subjectUniqueID [2] IMPLICIT BIT STRING OPTIONAL,
//   extensions [3] EXPLICIT Extensions OPTIONAL }
CERT_INFO DecodeCertificateInfo(Der::Reader& input, RecordWriter& out) {
  Der::Reader fields = EnterToBeSigned(input);
  const auto uniqueId = [&](Der::Tag tag) {
    return fields.NextIs(tag) ? BitsOf(fields.Read(tag), out) : CRYPT_BIT_BLOB{};
  };
  CERT_INFO info{};
  if (fields.NextIs(Der::Context(0))) {
    info.dwVersion = static_cast<DWORD>(fields.Enter(Der::Context(0)).ReadInteger());
  }
  info.SerialNumber = IntegerOf(fields.Read(Der::kInteger), out);
  info.SignatureAlgorithm = DecodeAlgorithm(fields, out);
  info.Issuer = DecodeName(fields, out);
  Der::Reader validity = fields.Enter();
  info.NotBefore = validity.ReadTime();
  info.NotAfter = validity.ReadTime();
  info.Subject = DecodeName(fields, out);
  info.SubjectPublicKeyInfo = DecodePublicKeyInfo(fields, out);
  info.IssuerUniqueId = uniqueId(Der::ContextPrimitive(1));
  info.SubjectUniqueId = uniqueId(Der::ContextPrimitive(2));
  DecodeLastExtensions(fields, Der::Context(3), info, out);
  return info;
}

// TBSCertList ::= SEQUENCE {
//   version INTEGER OPTIONAL, signature AlgorithmIdentifier, issuer Name, thisUpdate Time,
//   nextUpdate Time OPTIONAL, revokedCertificates SEQUENCE OF SEQUENCE {...} OPTIONAL,
//   crlExtensions [0] EXPLICIT Extensions OPTIONAL }
CRL_INFO DecodeCrlInfo(Der::Reader& input, RecordWriter& out) {
  Der::Reader fields = EnterToBeSigned(input);
  CRL_INFO info{};
  if (fields.NextIs(Der::kInteger)) info.dwVersion = static_cast<DWORD>(fields.ReadInteger());
  info.SignatureAlgorithm = DecodeAlgorithm(fields, out);
  info.Issuer = DecodeName(fields, out);
  info.ThisUpdate = fields.ReadTime();
  if (fields.NextIs(Der::kUtcTime) || fields.NextIs(Der::kGeneralizedTime)) {
    info.NextUpdate = fields.ReadTime();
  }
  if (fields.NextIs(Der::kSequence)) {
    DecodeList(fields.Enter(), out, DecodeCrlEntry, info.cCRLEntry, info.rgCRLEntry);
  }
  DecodeLastExtensions(fields, Der::Context(0), info, out);
  return info;
}

}  // namespace Dedidav::Platform

CERT_EXTENSION* CertFindExtension(LPCSTR oid, DWORD count, CERT_EXTENSION extensions[]) {
  for (CERT_EXTENSION& extension : std::span(extensions, count)) {
    if (std::string_view(extension.pszObjId) == oid) return &extension;
  }
  return nullptr;
}
