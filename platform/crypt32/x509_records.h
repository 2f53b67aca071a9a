// Reads the structures of RFC 5280 into CryptoAPI's records. Each function takes the next element
// of `input`; whatever the result points to is laid out by `out`.
#pragma once

#include <span>

#include "base/der.h"
#include "base/sized_call.h"

namespace Dedidav::Platform {

CRYPT_INTEGER_BLOB ReadIntegerBlob(Der::Reader& input, RecordWriter& out);
CRYPT_BIT_BLOB ReadBitBlob(Der::Reader& input, RecordWriter& out, Der::Tag tag = Der::kBitString);
CRYPT_ALGORITHM_IDENTIFIER ReadAlgorithm(Der::Reader& input, RecordWriter& out);
CERT_PUBLIC_KEY_INFO ReadPublicKeyInfo(Der::Reader& input, RecordWriter& out);
std::span<CERT_EXTENSION> ReadExtensions(Der::Reader& input, RecordWriter& out);

// These take a whole, signed certificate or CRL.
CERT_INFO ReadCertificateInfo(Der::Reader& input, RecordWriter& out);
CRL_INFO ReadCrlInfo(Der::Reader& input, RecordWriter& out);

}  // namespace Dedidav::Platform
