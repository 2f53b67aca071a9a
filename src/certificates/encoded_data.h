#pragma once

#include "support/encoding.h"

namespace Dedidav::PKI::CAdES {

// One encoded value: a public key, its parameters or the value of an extension.
class CPPCadesNVEncodedDataObject {
 public:
  explicit CPPCadesNVEncodedDataObject(ByteView value) : value_(ToBytes(value)) {}

  HRESULT get_Value(EncodingType encoding, WString* text) const;

  // As the system shows a value whose type it is not told: the bytes in hexadecimal.
  HRESULT Format(bool multiLine, WString* text) const;

 private:
  Bytes value_;
};

}  // namespace Dedidav::PKI::CAdES
