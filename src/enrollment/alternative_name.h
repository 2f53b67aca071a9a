#pragma once

#include "enrollment/extension.h"

namespace Dedidav::PKI::Enroll {

// A subject alternative name. The only form on offer is an otherName with a UTF8String.
class CPPEnrollAlternativeName {
 public:
  // `encoding` must be CRYPT_STRING_BINARY, since the text itself is the value, and `toBeWrapped`
  // must be true.
  HRESULT InitializeFromOtherName(const ObjectIdPtr& objectId, DWORD encoding, const WString& text,
                                  bool toBeWrapped);

  HRESULT get_ObjectId(ObjectIdPtr* objectId) const { return GetIfSet(objectId_, objectId); }

  // The record points into the name.
  CERT_OTHER_NAME GetOtherName() const;

 private:
  ObjectIdPtr objectId_;
  Bytes value_;
};

using CPPEnrollAlternativeNames = CPPEnrollCollection<CPPEnrollAlternativeName>;

class CPPEnrollX509ExtensionAlternativeNames : public CPPEnrollX509Extension {
 public:
  CPPEnrollX509ExtensionAlternativeNames() : CPPEnrollX509Extension(szOID_SUBJECT_ALT_NAME2) {}

  HRESULT InitializeEncode(const std::shared_ptr<CPPEnrollAlternativeNames>& names);
};

}  // namespace Dedidav::PKI::Enroll
