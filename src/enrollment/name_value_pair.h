#pragma once

#include "base/bytes.h"
#include "base/text.h"
#include "support/collection.h"

namespace Dedidav::PKI::Enroll {

// A named text that a request carries to the certification authority.
class CPPEnrollX509NameValuePair {
 public:
  // Two empty texts leave the pair as good as new.
  HRESULT Initialize(const WString& name, const WString& value);

  HRESULT get_Name(WString* name) const;
  HRESULT get_Value(WString* value) const;

  Bytes Encode() const;

 private:
  WString name_;
  WString value_;
};

using CPPEnrollX509NameValuePairs = CPPEnrollCollection<CPPEnrollX509NameValuePair>;

}  // namespace Dedidav::PKI::Enroll
