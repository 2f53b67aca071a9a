#pragma once

#include "base/bytes.h"
#include "base/text.h"

namespace Dedidav::PKI::Enroll {

// An X.500 name. Only its encoding is kept.
class CPPEnrollX500DistinguishedName {
 public:
  // `flags` are those of CertStrToNameW. Unless they say otherwise, the text names the most
  // specific attribute first, and the values become UTF8Strings.
  HRESULT Encode(const WString& name, DWORD flags);

  void InitializeFromEncoded(ByteView encoded) { encodedName_ = ToBytes(encoded); }
  bool IsEncoded() const { return !encodedName_.empty(); }

  // A name that was never encoded becomes the empty name. The result points into the object.
  CERT_NAME_BLOB GetEncoded();

 private:
  Bytes encodedName_;
};

}  // namespace Dedidav::PKI::Enroll
