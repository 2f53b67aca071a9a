/*
 * Turns the encoding of a signer into structs and back, so that it can be taken apart, changed and
 * written again. Parsing walks a Der::Reader forward through the fields in their ASN.1 order, and
 * encoding appends them in the same order. Names, parameters and attribute values stay encoded and
 * are not interpreted here, which lets them go back unchanged. ReadAlgorithm and ReadSignerId take
 * their reader by reference and leave it behind what they read, so that the caller goes on with
 * the next field.
 */
#include "cms/signer_info.h"

namespace Dedidav::Cms {
namespace {

// Primitive, since it replaces the tag of an OCTET STRING; the signed attributes have the same
// number in constructed form, A0 against 80.
constexpr Der::Tag kKeyIdTag = Der::ContextPrimitive(0);
constexpr Der::Tag kSignedAttributesTag = Der::Context(0);
constexpr Der::Tag kUnsignedAttributesTag = Der::Context(1);

// Attribute ::= SEQUENCE { attrType OBJECT IDENTIFIER, attrValues SET OF AttributeValue }
Attributes ReadAttributes(Der::Reader list) {
  Attributes attributes;
  while (!list.AtEnd()) {
    Der::Reader fields = list.Enter();
    // Braces evaluate from left to right, so the type is read before the values, as they lie in
    // the encoding.
    attributes.push_back({fields.ReadOid(), ReadAll(fields.Enter(Der::kSet))});
    fields.ExpectEnd();
  }
  return attributes;
}

Bytes EncodeIfAny(const Attributes& attributes, Der::Tag tag) {
  return attributes.empty() ? Bytes() : Encode(attributes, tag);
}

Bytes Encode(const SignerId& id) {
  if (id.keyId) return Der::Encode(kKeyIdTag, *id.keyId);
  // The issuer still has its own header, but the serial number is bare content and gets its header
  // back here: 01 00 becomes 02 02 01 00.
  return Der::Sequence({id.issuer, Der::Encode(Der::kInteger, id.serialNumber)});
}

}  // namespace

// SignerIdentifier ::= CHOICE {
//   issuerAndSerialNumber SEQUENCE { issuer Name, serialNumber INTEGER },
//   subjectKeyIdentifier [0] IMPLICIT OCTET STRING }
SignerId ReadSignerId(Der::Reader& reader) {
  if (!reader.NextIs(Der::kSequence)) return {.keyId = reader.ReadOctets(kKeyIdTag)};
  Der::Reader fields = reader.Enter();
  SignerId id{ToBytes(fields.Read(Der::kSequence).encoded),
              ToBytes(fields.Read(Der::kInteger).content)};
  fields.ExpectEnd();
  return id;
}

// AlgorithmIdentifier ::= SEQUENCE { algorithm OBJECT IDENTIFIER, parameters ANY OPTIONAL }
Algorithm ReadAlgorithm(Der::Reader& reader) {
  Der::Reader fields = reader.Enter();
  Algorithm algorithm{fields.ReadOid()};
  // NULL parameters are kept as 05 00 and absent ones as nothing, so the two stay distinct when
  // written again.
  if (!fields.AtEnd()) algorithm.parameters = ToBytes(fields.Read().encoded);
  fields.ExpectEnd();
  return algorithm;
}

Bytes Encode(const Algorithm& algorithm) {
  return Der::Sequence({Der::Oid(algorithm.oid), algorithm.parameters});
}

Bytes Encode(const Attribute& attribute) {
  return Der::Sequence({Der::Oid(attribute.type), Der::EncodeList(Der::kSet, attribute.values)});
}

Bytes Encode(const Attributes& attributes, Der::Tag tag) {
  Bytes content;
  for (const Attribute& attribute : attributes) Append(content, Encode(attribute));
  return Der::Encode(tag, content);
}

// The views point into the given attributes, which must outlive them.
std::vector<ByteView> ValuesOf(const Attributes& attributes, std::string_view type) {
  std::vector<ByteView> values;
  for (const Attribute& attribute : attributes) {
    if (attribute.type != type) continue;
    values.insert(values.end(), attribute.values.begin(), attribute.values.end());
  }
  return values;
}

std::optional<ByteView> SingleValueOf(const Attributes& attributes, std::string_view type) {
  const std::vector<ByteView> values = ValuesOf(attributes, type);
  // Values are counted, not attributes: two attributes of the type with one value each are refused
  // too, and one with an empty set counts as none.
  Require(values.size() <= 1, HRESULT_FROM_WIN32(ERROR_BAD_FORMAT));
  return values.empty() ? std::nullopt : std::optional(values.front());
}

// SignerInfo ::= SEQUENCE {
//   version INTEGER,
//   sid SignerIdentifier,
//   digestAlgorithm AlgorithmIdentifier,
//   signedAttrs [0] IMPLICIT SET SIZE (1..MAX) OF Attribute OPTIONAL,
//   signatureAlgorithm AlgorithmIdentifier,
//   signature OCTET STRING,
//   unsignedAttrs [1] IMPLICIT SET SIZE (1..MAX) OF Attribute OPTIONAL }
SignerInfo ParseSignerInfo(ByteView encoded) {
  Der::Reader fields = Der::Reader(encoded).Enter();
  SignerInfo signer;
  signer.version = static_cast<DWORD>(fields.ReadInteger());
  signer.id = ReadSignerId(fields);
  signer.digestAlgorithm = ReadAlgorithm(fields);
  if (fields.NextIs(kSignedAttributesTag)) {
    signer.signedAttributes = ReadAttributes(fields.Enter(kSignedAttributesTag));
    // After this an empty list can only mean that the field was absent, and EncodeIfAny leaves it
    // out accordingly.
    Require(!signer.signedAttributes.empty(), CRYPT_E_ASN1_CORRUPT);
  }
  signer.signatureAlgorithm = ReadAlgorithm(fields);
  signer.signature = fields.ReadOctets();
  if (fields.NextIs(kUnsignedAttributesTag)) {
    signer.unsignedAttributes = ReadAttributes(fields.Enter(kUnsignedAttributesTag));
  }
  fields.ExpectEnd();
  return signer;
}

Bytes Encode(const SignerInfo& signer) {
  return Der::Sequence(
      {EncodeFixedFields(signer), EncodeIfAny(signer.unsignedAttributes, kUnsignedAttributesTag)});
}

// Gives the fields end to end without a SEQUENCE header, since its length also depends on the
// unsigned attributes that Encode puts after them.
Bytes EncodeFixedFields(const SignerInfo& signer) {
  Bytes fields = Der::Integer(signer.version);
  Append(fields, Encode(signer.id));
  Append(fields, Encode(signer.digestAlgorithm));
  Append(fields, EncodeIfAny(signer.signedAttributes, kSignedAttributesTag));
  Append(fields, Encode(signer.signatureAlgorithm));
  Append(fields, Der::Octets(signer.signature));
  return fields;
}

std::vector<Bytes> ReadAll(Der::Reader elements) {
  std::vector<Bytes> all;
  while (!elements.AtEnd()) all.push_back(ToBytes(elements.Read().encoded));
  return all;
}

}  // namespace Dedidav::Cms
