// Conversions between a CMS signer and CryptoAPI's records for it.
#pragma once

#include <signing_certificate.h>

#include "base/sized_call.h"
#include "cms/signer_info.h"

namespace Dedidav::Platform {

// Whatever a record points to is laid into `out`.
CERT_ID RecordOf(const Cms::SignerId& id, RecordWriter& out);
CRYPT_ATTRIBUTES RecordOf(const Cms::Attributes& attributes, RecordWriter& out);
CMSG_CMS_SIGNER_INFO RecordOf(const Cms::SignerInfo& signer, RecordWriter& out);

// An attribute value that is not one whole DER TLV would corrupt its message, and is refused.
Cms::Attributes AttributesOf(const CRYPT_ATTRIBUTES& record);
Cms::SignerInfo SignerOf(const CMSG_CMS_SIGNER_INFO& record);

// Decoders for CryptDecodeObject.
CMSG_CMS_SIGNER_INFO DecodeCmsSignerInfo(Der::Reader& input, RecordWriter& out);
SigningCertificateIds<Sha1CertificateId> DecodeSigningCertificate(Der::Reader& input,
                                                                  RecordWriter& out);
SigningCertificateIds<HashedCertificateId> DecodeSigningCertificateV2(Der::Reader& input,
                                                                      RecordWriter& out);
SigningCertificateIds<HashedCertificateId> DecodeOtherSigningCertificate(Der::Reader& input,
                                                                         RecordWriter& out);

}  // namespace Dedidav::Platform
