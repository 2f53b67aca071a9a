// Reading the fields of certificates and CRLs.
#pragma once

#include "base/name_text.h"
#include "support/cert_context.h"
#include "support/encoding.h"

namespace Dedidav::PKI::CAdES {

// Of a CERT_INFO or a CRL_INFO; null when it has none.
template <class Info>
const CERT_EXTENSION* FindExtension(const Info& info, LPCSTR oid) {
  return CertFindExtension(oid, info.cExtension, info.rgExtension);
}

// Throws CRYPT_E_NOT_FOUND when the extension is missing.
template <class T, class Info>
Record<T> DecodeExtension(const Info& info, LPCSTR oid, LPCSTR type) {
  const CERT_EXTENSION* const extension = FindExtension(info, oid);
  Require(extension != nullptr, CRYPT_E_NOT_FOUND);
  return DecodeObject<T>(type, AsBytes(extension->Value));
}

// Whether the property is there and not empty.
bool HasPropertyValue(const ATL2::CCertContext& certificate, DWORD id);

// Base64 in lines. It is the only encoding that a text can have: any other gives E_INVALIDARG.
WString EncodedText(ByteView encoded, EncodingType encoding = EncodingType::kBase64);

}  // namespace Dedidav::PKI::CAdES
