// The codecs of the structure types, and the pieces that they are made of.
//
// An encoder gives the DER of its record. A decoder takes one element from `input` and returns its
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

// basic_types.cpp
Bytes EncodeOctets(const CRYPT_DATA_BLOB& octets);
CRYPT_DATA_BLOB DecodeOctets(Der::Reader& input, RecordWriter& out);
Bytes EncodeTime(const FILETIME& time);
FILETIME DecodeTime(Der::Reader& input, RecordWriter& out);
CRYPT_BIT_BLOB DecodeBits(Der::Reader& input, RecordWriter& out);
CRYPT_BIT_BLOB BitsOf(const Der::Element& bitString, RecordWriter& out);
CRYPT_INTEGER_BLOB IntegerOf(const Der::Element& integer, RecordWriter& out);
// Any element, as it stands; empty at the end of the input.
CRYPT_DER_BLOB DecodeAny(Der::Reader& input, RecordWriter& out);

// strings.cpp
// Nothing for an element that is no character string.
std::optional<WString> StringText(const Der::Element& element);
CERT_NAME_VALUE DecodeAnyString(Der::Reader& input, RecordWriter& out);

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

}  // namespace Dedidav::Platform
