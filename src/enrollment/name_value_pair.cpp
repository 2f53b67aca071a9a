#include "enrollment/name_value_pair.h"

#include "enrollment/conventions.h"
#include "support/encoding.h"

namespace Dedidav::PKI::Enroll {

HRESULT CPPEnrollX509NameValuePair::Initialize(const WString& name, const WString& value) {
  return Guard([&] {
    Require(name_.empty() && value_.empty(), kAlreadyInitialized);
    name_ = name;
    value_ = value;
  });
}

HRESULT CPPEnrollX509NameValuePair::get_Name(WString* name) const {
  return Guard([&] { *name = name_; });
}

HRESULT CPPEnrollX509NameValuePair::get_Value(WString* value) const {
  return Guard([&] { *value = value_; });
}

Bytes CPPEnrollX509NameValuePair::Encode() const {
  const CRYPT_ENROLLMENT_NAME_VALUE_PAIR pair{const_cast<LPWSTR>(name_.c_str()),
                                              const_cast<LPWSTR>(value_.c_str())};
  return EncodeObject(szOID_ENROLLMENT_NAME_VALUE_PAIR, &pair);
}

}  // namespace Dedidav::PKI::Enroll
