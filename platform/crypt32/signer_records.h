// Conversions between a CMS signer and CryptoAPI's records for it.
#pragma once

#include "base/sized_call.h"
#include "cms/signer_info.h"

namespace Dedidav::Platform {

void Fill(RecordWriter& writer, const Cms::SignerId& id, CERT_ID& record);
void Fill(RecordWriter& writer, const Cms::Attributes& attributes, CRYPT_ATTRIBUTES& record);
void Fill(RecordWriter& writer, const Cms::SignerInfo& signer, CMSG_CMS_SIGNER_INFO& record);

// A value that is not one whole ASN.1 element would corrupt its message, and is refused.
Cms::Attributes AttributesOf(const CRYPT_ATTRIBUTES& record);
Cms::SignerInfo SignerOf(const CMSG_CMS_SIGNER_INFO& record);

// The decoders of CMS_SIGNER_INFO and of the structure types in signing_certificate.h.
void DecodeCmsSignerInfo(ByteView encoded, RecordWriter& writer);
void DecodeSigningCertificate(ByteView encoded, RecordWriter& writer);
void DecodeSigningCertificateV2(ByteView encoded, RecordWriter& writer);
void DecodeOtherSigningCertificate(ByteView encoded, RecordWriter& writer);

}  // namespace Dedidav::Platform
