// Certificates and CRLs (RFC 5280) as CryptoAPI's records. Each function takes one whole, signed
// TLV (toBeSigned, signatureAlgorithm, signature) from `input`; whatever the result points to is
// laid into `out`.
#pragma once

#include "base/der.h"
#include "base/sized_call.h"

namespace Dedidav::Platform {

CERT_INFO DecodeCertificateInfo(Der::Reader& input, RecordWriter& out);
CRL_INFO DecodeCrlInfo(Der::Reader& input, RecordWriter& out);

}  // namespace Dedidav::Platform
