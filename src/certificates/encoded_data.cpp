/*
 * Turns one stored value into text, in an encoding of the caller's choice or in the form the
 * system displays, without changing the value.
 */
#include "certificates/encoded_data.h"

#include "certificates/fields.h"

namespace Dedidav::PKI::CAdES {

HRESULT CPPCadesNVEncodedDataObject::get_Value(EncodingType encoding, WString* text) const {
  return Guard([&] { *text = EncodedText(value_, encoding); });
}

HRESULT CPPCadesNVEncodedDataObject::Format(bool multiLine, WString* text) const {
  return Guard([&] {
    // CryptFormatObject counts its output in bytes, not characters, and ends it with a zero, so
    // the buffer can be assigned as a string.
    const auto formatted = QueryRecord<WCHAR>([&](WCHAR* out, DWORD* size) {
      return CryptFormatObject(kAsnEncoding, 0, multiLine ? CRYPT_FORMAT_STR_MULTI_LINE : 0,
                               nullptr, "", value_.data(), Size(value_), out, size);
    });
    *text = formatted.get();
  });
}

}  // namespace Dedidav::PKI::CAdES
