// ASN.1's own types.

#include "crypt32/codec/codecs.h"

namespace Dedidav::Platform {

Bytes EncodeInteger(const int& number) { return Der::Integer(number); }

Bytes EncodeOctets(const CRYPT_DATA_BLOB& octets) { return Der::Octets(AsBytes(octets)); }

CRYPT_DATA_BLOB DecodeOctets(Der::Reader& input, RecordWriter& out) {
  return out.Blob(input.ReadOctets());
}

Bytes EncodeTime(const FILETIME& time) { return Der::Time(time); }

FILETIME DecodeTime(Der::Reader& input, RecordWriter&) { return input.ReadTime(); }

Bytes EncodeBits(const CRYPT_BIT_BLOB& bits) {
  return Der::BitString(UsedBits(bits), BYTE(bits.cUnusedBits));
}

Bytes UsedBits(const CRYPT_BIT_BLOB& bits) {
  Require(bits.cUnusedBits < (bits.cbData == 0 ? 1 : 8), E_INVALIDARG);
  Bytes bytes(bits.pbData, bits.pbData + bits.cbData);
  if (!bytes.empty()) bytes.back() &= BYTE(0xFF << bits.cUnusedBits);
  return bytes;
}

CRYPT_BIT_BLOB DecodeBits(Der::Reader& input, RecordWriter& out) {
  return BitsOf(input.Read(Der::kBitString), out);
}

// X.690, 8.6.2: the first octet counts the unused bits of the last. They are cleared, so that
// nobody takes them for flags.
CRYPT_BIT_BLOB BitsOf(const Der::Element& bitString, RecordWriter& out) {
  Require(!bitString.content.empty(), CRYPT_E_ASN1_CORRUPT);
  const BYTE unusedBits = bitString.content.front();
  const CRYPT_DATA_BLOB bits = out.Blob(bitString.content.subspan(1));
  Require(unusedBits < (bits.cbData == 0 ? 1 : 8), CRYPT_E_ASN1_CORRUPT);
  if (unusedBits != 0) bits.pbData[bits.cbData - 1] &= BYTE(0xFF << unusedBits);
  return {bits.cbData, bits.pbData, unusedBits};
}

CRYPT_INTEGER_BLOB IntegerOf(const Der::Element& integer, RecordWriter& out) {
  return out.Blob(Reversed(integer.content));
}

CRYPT_DER_BLOB DecodeAny(Der::Reader& input, RecordWriter& out) {
  return input.AtEnd() ? CRYPT_DER_BLOB{} : out.Blob(input.Read().encoded);
}

Bytes EncodeAny(const CRYPT_DER_BLOB& element) { return ToBytes(AsBytes(element)); }

Bytes EncodeSequenceOfAny(const CRYPT_SEQUENCE_OF_ANY& elements) {
  return EncodeSequenceOf(elements.cValue, elements.rgValue, EncodeAny);
}

}  // namespace Dedidav::Platform
