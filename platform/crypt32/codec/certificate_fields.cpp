// What certificates, CRLs and requests have in common (RFC 5280, 4.1).

#include "crypt32/codec/codecs.h"

namespace Dedidav::Platform {

// AlgorithmIdentifier ::= SEQUENCE { algorithm OBJECT IDENTIFIER, parameters ANY OPTIONAL }
CRYPT_ALGORITHM_IDENTIFIER DecodeAlgorithm(Der::Reader& input, RecordWriter& out) {
  Der::Reader fields = input.Enter();
  const CRYPT_ALGORITHM_IDENTIFIER algorithm{out.Text(fields.ReadOid()), DecodeAny(fields, out)};
  fields.ExpectEnd();
  return algorithm;
}

Bytes EncodeAlgorithm(const CRYPT_ALGORITHM_IDENTIFIER& algorithm) {
  Require(algorithm.pszObjId != nullptr, E_INVALIDARG);
  return Der::Sequence({Der::Oid(algorithm.pszObjId), AsBytes(algorithm.Parameters)});
}

// SubjectPublicKeyInfo ::= SEQUENCE { algorithm AlgorithmIdentifier, subjectPublicKey BIT STRING }
CERT_PUBLIC_KEY_INFO DecodePublicKeyInfo(Der::Reader& input, RecordWriter& out) {
  Der::Reader fields = input.Enter();
  const CERT_PUBLIC_KEY_INFO key{DecodeAlgorithm(fields, out), DecodeBits(fields, out)};
  fields.ExpectEnd();
  return key;
}

Bytes EncodePublicKeyInfo(const CERT_PUBLIC_KEY_INFO& key) {
  return Der::Sequence({EncodeAlgorithm(key.Algorithm), EncodeBits(key.PublicKey)});
}

// Extension ::= SEQUENCE {
//   extnID OBJECT IDENTIFIER, critical BOOLEAN DEFAULT FALSE, extnValue OCTET STRING }
CERT_EXTENSION DecodeExtension(Der::Reader& input, RecordWriter& out) {
  Der::Reader fields = input.Enter();
  const CERT_EXTENSION extension{out.Text(fields.ReadOid()),
                                 fields.NextIs(Der::kBoolean) && fields.ReadBoolean(),
                                 DecodeOctets(fields, out)};
  fields.ExpectEnd();
  return extension;
}

// Extensions ::= SEQUENCE OF Extension
Bytes EncodeExtensions(const CERT_EXTENSIONS& extensions) {
  const auto encode = [](const CERT_EXTENSION& extension) {
    return Der::Sequence({Der::Oid(extension.pszObjId),
                          extension.fCritical ? Der::Boolean(true) : Bytes(),
                          EncodeOctets(extension.Value)});
  };
  return EncodeSequenceOf(extensions.cExtension, extensions.rgExtension, encode);
}

CERT_EXTENSIONS DecodeExtensions(Der::Reader& input, RecordWriter& out) {
  CERT_EXTENSIONS extensions{};
  DecodeList(input.Enter(), out, DecodeExtension, extensions.cExtension, extensions.rgExtension);
  return extensions;
}

}  // namespace Dedidav::Platform
