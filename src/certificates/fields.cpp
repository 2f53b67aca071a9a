#include "certificates/fields.h"

namespace Dedidav::PKI::CAdES {

bool HasPropertyValue(const ATL2::CCertContext& certificate, DWORD id) {
  DWORD size = 0;
  return CertGetCertificateContextProperty(certificate.get(), id, nullptr, &size) && size != 0;
}

WString NameText(CERT_NAME_BLOB name, DWORD form) {
  WString text(CertNameToStrW(kAsnEncoding, &name, form, nullptr, 0), 0);
  const DWORD written = CertNameToStrW(kAsnEncoding, &name, form, text.data(), Size(text));
  text.resize(written == 0 ? 0 : written - 1);
  return text;
}

WString EncodedText(ByteView encoded, EncodingType encoding) {
  Require(encoding == EncodingType::kBase64 || encoding == EncodingType::kAny, E_INVALIDARG);
  return BlobToStringW(encoded, CRYPT_STRING_BASE64);
}

}  // namespace Dedidav::PKI::CAdES
