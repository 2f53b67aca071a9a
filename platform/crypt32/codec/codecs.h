// The codecs of the structure types, and of the ASN.1 types that they are made of.
//
// An encoder gives the DER of its record. A decoder takes one TLV from `input` and returns its
// record; whatever the record points to is laid into `out`. Both throw on failure.
#pragma once

#include <optional>

#include "base/der.h"
#include "base/sized_call.h"

namespace Dedidav::Platform {

// Decodes all that is left of `elements` into an array.
template <class T, class Decoder>
void DecodeList(Der::Reader elements, RecordWriter& out, Decoder decode, DWORD& count, T*& items) {
  count = 0;
  for (Der::Reader counter = elements; !counter.AtEnd(); counter.Read()) ++count;
  items = out.New<T>(count);
  for (T& item : std::span(items, count)) item = decode(elements, out);
}

template <class T, class Encoder>
std::vector<Bytes> EncodeEach(DWORD count, const T* items, Encoder encode) {
  std::vector<Bytes> encoded;
  for (const T& item : std::span(items, count)) encoded.push_back(encode(item));
  return encoded;
}

template <class T, class Encoder>
Bytes EncodeSequenceOf(DWORD count, const T* items, Encoder encode) {
  return Der::EncodeList(Der::kSequence, EncodeEach(count, items, encode));
}

// basic_types.cpp
Bytes EncodeInteger(const int& number);
Bytes EncodeOctets(const CRYPT_DATA_BLOB& octets);
CRYPT_DATA_BLOB DecodeOctets(Der::Reader& input, RecordWriter& out);
Bytes EncodeTime(const FILETIME& time);
FILETIME DecodeTime(Der::Reader& input, RecordWriter& out);
Bytes EncodeBits(const CRYPT_BIT_BLOB& bits);
// The bytes, with the unused bits cleared.
Bytes UsedBits(const CRYPT_BIT_BLOB& bits);
CRYPT_BIT_BLOB DecodeBits(Der::Reader& input, RecordWriter& out);
CRYPT_BIT_BLOB BitsOf(const Der::Element& bitString, RecordWriter& out);
CRYPT_INTEGER_BLOB IntegerOf(const Der::Element& integer, RecordWriter& out);
// Any TLV, as it is encoded; empty at the end of the input.
CRYPT_DER_BLOB DecodeAny(Der::Reader& input, RecordWriter& out);
Bytes EncodeAny(const CRYPT_DER_BLOB& element);
Bytes EncodeSequenceOfAny(const CRYPT_SEQUENCE_OF_ANY& elements);

// strings.cpp
// Nothing for a TLV whose tag is of no character string type.
std::optional<WString> StringText(const Der::Element& element);
CERT_NAME_VALUE DecodeAnyString(Der::Reader& input, RecordWriter& out);
bool CanHold(Der::Tag stringType, WStringView text);
// A text that the type cannot hold throws one of the CRYPT_E_INVALID codes.
Bytes EncodeText(Der::Tag stringType, WStringView text);
Bytes EncodeAnyString(const CERT_NAME_VALUE& value);

// general_names.cpp
CERT_ALT_NAME_ENTRY DecodeGeneralName(Der::Reader& input, RecordWriter& out);

// extensions.cpp
CERT_BASIC_CONSTRAINTS_INFO DecodeOldBasicConstraints(Der::Reader& input, RecordWriter& out);
CERT_BASIC_CONSTRAINTS2_INFO DecodeBasicConstraints(Der::Reader& input, RecordWriter& out);
CERT_AUTHORITY_KEY_ID2_INFO DecodeAuthorityKeyId(Der::Reader& input, RecordWriter& out);
CERT_POLICIES_INFO DecodePolicies(Der::Reader& input, RecordWriter& out);

// certificate_fields.cpp
CRYPT_ALGORITHM_IDENTIFIER DecodeAlgorithm(Der::Reader& input, RecordWriter& out);
CERT_PUBLIC_KEY_INFO DecodePublicKeyInfo(Der::Reader& input, RecordWriter& out);
CERT_EXTENSION DecodeExtension(Der::Reader& input, RecordWriter& out);
Bytes EncodeAlgorithm(const CRYPT_ALGORITHM_IDENTIFIER& algorithm);
Bytes EncodePublicKeyInfo(const CERT_PUBLIC_KEY_INFO& key);
Bytes EncodeExtensions(const CERT_EXTENSIONS& extensions);
CERT_EXTENSIONS DecodeExtensions(Der::Reader& input, RecordWriter& out);

// requests.cpp
Bytes EncodeRequestInfo(const CERT_REQUEST_INFO& info);
CERT_REQUEST_INFO DecodeRequestInfo(Der::Reader& input, RecordWriter& out);
Bytes EncodeNameValuePair(const CRYPT_ENROLLMENT_NAME_VALUE_PAIR& pair);
Bytes EncodeCertificateInfo(const CERT_INFO& info);
CERT_SIGNED_CONTENT_INFO DecodeSignedContent(Der::Reader& input, RecordWriter& out);

// request_extensions.cpp
Bytes EncodeKeyUsage(const CRYPT_BIT_BLOB& usage);
Bytes EncodeEnhancedKeyUsage(const CERT_ENHKEY_USAGE& usage);
Bytes EncodeTemplate(const CERT_TEMPLATE_EXT& extension);
Bytes EncodeGeneralNames(const CERT_ALT_NAME_INFO& names);
Bytes EncodePolicies(const CERT_POLICIES_INFO& policies);
Bytes EncodeUserNotice(const CERT_POLICY_QUALIFIER_USER_NOTICE& notice);
Bytes EncodeSmimeCapabilities(const CRYPT_SMIME_CAPABILITIES& capabilities);

}  // namespace Dedidav::Platform
