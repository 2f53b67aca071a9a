#include "enrollment/distinguished_name.h"

#include "base/crypt_handles.h"
#include "base/sized_call.h"

namespace Dedidav::PKI::Enroll {
namespace {

Bytes EncodeName(const WString& name, DWORD flags) {
  return Query([&](BYTE* encoded, DWORD* size) {
    return CertStrToNameW(kAsnEncoding, name.c_str(), flags, nullptr, encoded, size, nullptr);
  });
}

}  // namespace

HRESULT CPPEnrollX500DistinguishedName::Encode(const WString& name, DWORD flags) {
  return Guard([&] {
    flags |= CERT_NAME_STR_ENABLE_PUNYCODE_FLAG;
    if (!(flags & CERT_NAME_STR_FORWARD_FLAG)) flags |= CERT_NAME_STR_REVERSE_FLAG;
    if (!(flags & CERT_NAME_STR_DISABLE_UTF8_DIR_STR_FLAG)) {
      flags |= CERT_NAME_STR_FORCE_UTF8_DIR_STR_FLAG;
    }
    encodedName_ = EncodeName(name, flags);
  });
}

CERT_NAME_BLOB CPPEnrollX500DistinguishedName::GetEncoded() {
  if (!IsEncoded()) encodedName_ = EncodeName({}, 0);
  return AsBlob(encodedName_);
}

}  // namespace Dedidav::PKI::Enroll
