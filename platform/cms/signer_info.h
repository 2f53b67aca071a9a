// One signer of a CMS message (RFC 5652, 5.3). Lists keep the order in which they were read or
// filled, so that what arrived as DER is written again byte for byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/der.h"

namespace Dedidav::Cms {

struct Algorithm {
  std::string oid;
  Bytes parameters{};  // encoded; empty when absent
};

Algorithm ReadAlgorithm(Der::Reader& reader);
Bytes Encode(const Algorithm& algorithm);

struct Attribute {
  std::string type;
  std::vector<Bytes> values;  // each encoded
};
using Attributes = std::vector<Attribute>;

Bytes Encode(const Attribute& attribute);
Bytes Encode(const Attributes& attributes, Der::Tag tag);

// The values of all attributes of a type.
std::vector<ByteView> ValuesOf(const Attributes& attributes, std::string_view type);

// For a type that may have one value at most; more give ERROR_BAD_FORMAT.
std::optional<ByteView> SingleValueOf(const Attributes& attributes, std::string_view type);

// Names a certificate by its key identifier when there is one, else by issuer and serial number.
struct SignerId {
  Bytes issuer{};        // an encoded Name
  Bytes serialNumber{};  // the content of the INTEGER
  std::optional<Bytes> keyId{};
};

struct SignerInfo {
  DWORD version = 1;
  SignerId id;
  Algorithm digestAlgorithm;
  Attributes signedAttributes;
  Algorithm signatureAlgorithm;
  Bytes signature;
  Attributes unsignedAttributes;
};

// A RecipientIdentifier has the same form.
SignerId ReadSignerId(Der::Reader& reader);

SignerInfo ParseSignerInfo(ByteView encoded);
Bytes Encode(const SignerInfo& signer);

// The fields from the version to the signature, which no enhancement changes.
Bytes EncodeFixedFields(const SignerInfo& signer);

// The encodings of the components of a SET OF or SEQUENCE OF, in their order.
std::vector<Bytes> ReadAll(Der::Reader elements);

}  // namespace Dedidav::Cms
