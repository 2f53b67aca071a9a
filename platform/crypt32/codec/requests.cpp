// Certificate requests (RFC 2986), and the signed form that they share with certificates.

#include <cstring>

#include "base/crypt_calls.h"
#include "crypt32/codec/codecs.h"

namespace Dedidav::Platform {
namespace {

constexpr Der::Tag kAttributesTag = Der::Context(0);

// A signature algorithm's CRYPT_OID_INFO has the hash as its ALG_ID, and that of the key in its
// ExtraInfo.
const CRYPT_OID_INFO& SignatureEntry(const CRYPT_ALGORITHM_IDENTIFIER& algorithm) {
  Require(algorithm.pszObjId != nullptr, E_INVALIDARG);
  const PCCRYPT_OID_INFO entry =
      CryptFindOIDInfo(CRYPT_OID_INFO_OID_KEY, algorithm.pszObjId, CRYPT_SIGN_ALG_OID_GROUP_ID);
  Require(entry && entry->ExtraInfo.cbData >= sizeof(ALG_ID), NTE_BAD_ALGID);
  return *entry;
}

// "No parameters" is a NULL for RSA (RFC 4055, 5) and nothing at all for GOST (RFC 9215, 2).
Bytes EncodeSignatureAlgorithm(CRYPT_ALGORITHM_IDENTIFIER algorithm) {
  ALG_ID keyAlgorithm = 0;
  std::memcpy(&keyAlgorithm, SignatureEntry(algorithm).ExtraInfo.pbData, sizeof keyAlgorithm);
  const Bytes null = Der::Null();
  if (algorithm.Parameters.cbData == 0 && keyAlgorithm == CALG_RSA_SIGN) {
    algorithm.Parameters = AsBlob(null);
  }
  return EncodeAlgorithm(algorithm);
}

// Attribute ::= SEQUENCE { type OBJECT IDENTIFIER, values SET OF ANY }
Bytes EncodeAttribute(const CRYPT_ATTRIBUTE& attribute) {
  return Der::Sequence({Der::Oid(attribute.pszObjId),
                        Der::SetOf(EncodeEach(attribute.cValue, attribute.rgValue, EncodeAny))});
}

CRYPT_ATTRIBUTE DecodeAttribute(Der::Reader& input, RecordWriter& out) {
  Der::Reader fields = input.Enter();
  CRYPT_ATTRIBUTE attribute{};
  attribute.pszObjId = out.Text(fields.ReadOid());
  DecodeList(fields.Enter(Der::kSet), out, DecodeAny, attribute.cValue, attribute.rgValue);
  fields.ExpectEnd();
  return attribute;
}

}  // namespace

// CertificationRequestInfo ::= SEQUENCE {
//   version INTEGER, subject Name, subjectPKInfo SubjectPublicKeyInfo,
//   attributes [0] IMPLICIT SET OF Attribute }
Bytes EncodeRequestInfo(const CERT_REQUEST_INFO& info) {
  return Der::Sequence(
      {Der::Integer(info.dwVersion), AsBytes(info.Subject),
       EncodePublicKeyInfo(info.SubjectPublicKeyInfo),
       Der::SetOf(EncodeEach(info.cAttribute, info.rgAttribute, EncodeAttribute), kAttributesTag)});
}

// Some requests leave out an empty set of attributes.
CERT_REQUEST_INFO DecodeRequestInfo(Der::Reader& input, RecordWriter& out) {
  Der::Reader fields = input.Enter();
  CERT_REQUEST_INFO info{};
  info.dwVersion = DWORD(fields.ReadInteger());
  info.Subject = out.Blob(fields.Read(Der::kSequence).encoded);
  info.SubjectPublicKeyInfo = DecodePublicKeyInfo(fields, out);
  if (!fields.AtEnd()) {
    DecodeList(fields.Enter(kAttributesTag), out, DecodeAttribute, info.cAttribute,
               info.rgAttribute);
  }
  fields.ExpectEnd();
  return info;
}

// EnrollmentNameValuePair ::= SEQUENCE { name BMPString, value BMPString }
Bytes EncodeNameValuePair(const CRYPT_ENROLLMENT_NAME_VALUE_PAIR& pair) {
  return Der::Sequence(
      {EncodeText(Der::kBmpString, pair.pwszName), EncodeText(Der::kBmpString, pair.pwszValue)});
}

// RFC 5280, 4.1:
//   TBSCertificate ::= SEQUENCE {
//     version [0] EXPLICIT INTEGER, serialNumber INTEGER, signature AlgorithmIdentifier,
//     issuer Name, validity SEQUENCE { notBefore Time, notAfter Time }, subject Name,
//     subjectPublicKeyInfo SubjectPublicKeyInfo, extensions [3] EXPLICIT Extensions }
// Certificates of other forms are not made here.
Bytes EncodeCertificateInfo(const CERT_INFO& info) {
  Require(info.dwVersion == CERT_V3 && info.cExtension != 0 && info.IssuerUniqueId.cbData == 0 &&
              info.SubjectUniqueId.cbData == 0,
          E_INVALIDARG);
  return Der::Sequence(
      {Der::Encode(Der::Context(0), Der::Integer(info.dwVersion)),
       Der::Encode(Der::kInteger, Reversed(AsBytes(info.SerialNumber))),
       EncodeSignatureAlgorithm(info.SignatureAlgorithm), AsBytes(info.Issuer),
       Der::Sequence({Der::Time(info.NotBefore), Der::Time(info.NotAfter)}), AsBytes(info.Subject),
       EncodePublicKeyInfo(info.SubjectPublicKeyInfo),
       Der::Encode(Der::Context(3), EncodeExtensions({info.cExtension, info.rgExtension}))});
}

// Signed ::= SEQUENCE { toBeSigned ANY, algorithm AlgorithmIdentifier, signature BIT STRING }
CERT_SIGNED_CONTENT_INFO DecodeSignedContent(Der::Reader& input, RecordWriter& out) {
  Der::Reader fields = input.Enter();
  const CERT_SIGNED_CONTENT_INFO content{DecodeAny(fields, out), DecodeAlgorithm(fields, out),
                                         DecodeBits(fields, out)};
  fields.ExpectEnd();
  std::ranges::reverse(std::span(content.Signature.pbData, content.Signature.cbData));
  return content;
}

}  // namespace Dedidav::Platform

using namespace Dedidav;
using namespace Dedidav::Platform;

BOOL CryptSignAndEncodeCertificate(HCRYPTPROV_OR_NCRYPT_KEY_HANDLE provider, DWORD keySpec,
                                   DWORD encoding, LPCSTR type, const void* record,
                                   CRYPT_ALGORITHM_IDENTIFIER* algorithm, const void* hashInfo,
                                   BYTE* encoded, DWORD* size) {
  return GuardApi([&] {
    Require(algorithm != nullptr && hashInfo == nullptr, E_INVALIDARG);
    const Bytes toBeSigned = Query([&](BYTE* data, DWORD* dataSize) {
      return CryptEncodeObject(encoding, type, record, data, dataSize);
    });
    const CCryptHash hash = NewHash(provider, SignatureEntry(*algorithm).Algid);
    AddToHash(hash.get(), toBeSigned);
    const Bytes signature = Reversed(SignHashToBlob(hash.get(), keySpec));
    Answer(Der::Sequence(
               {toBeSigned, EncodeSignatureAlgorithm(*algorithm), Der::BitString(signature)}),
           encoded, size);
  });
}
