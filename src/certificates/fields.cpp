/*
 * Tests whether a certificate has a property by asking for its size alone, and writes bytes as
 * Base64 text, taking kAny to mean Base64 too.
 */
#include "certificates/fields.h"

namespace Dedidav::PKI::CAdES {

bool HasPropertyValue(const ATL2::CCertContext& certificate, DWORD id) {
  DWORD size = 0;
  return CertGetCertificateContextProperty(certificate.get(), id, nullptr, &size) && size != 0;
}

WString EncodedText(ByteView encoded, EncodingType encoding) {
  Require(encoding == EncodingType::kBase64 || encoding == EncodingType::kAny, E_INVALIDARG);
  return BlobToStringW(encoded, CRYPT_STRING_BASE64);
}

}  // namespace Dedidav::PKI::CAdES
