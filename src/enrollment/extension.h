#pragma once

#include <vector>

#include "base/bytes.h"
#include "enrollment/object_id.h"

namespace Dedidav::PKI::Enroll {

// One extension of a request. The typed extensions derive from it: they are born with their
// identifier, and encode their value themselves.
class CPPEnrollX509Extension {
 public:
  CPPEnrollX509Extension() = default;

  // `encoding` is a CRYPT_STRING value. A text that cannot be decoded leaves the identifier set.
  HRESULT Initialize(const ObjectIdPtr& objectId, DWORD encoding, const WString& text);

  HRESULT put_Critical(bool critical);
  HRESULT get_ObjectId(ObjectIdPtr* objectId) const { return GetIfSet(objectId_, objectId); }

  // The value as text, without any white space.
  HRESULT get_RawData(DWORD encoding, WString* text) const;

  void InitializeFromCertExtension(const CERT_EXTENSION& record);
  const CPPEnrollObjectId& RequireObjectId() const;

  // The record points into the extension.
  CERT_EXTENSION GetCertExtension() const;

 protected:
  explicit CPPEnrollX509Extension(const char* oid, bool critical = false)
      : critical_(critical), objectId_(MakeObjectId(oid)) {}

  void CheckNotEncoded() const { Require(value_.empty(), kAlreadyInitialized); }

  Bytes value_;

 private:
  bool critical_ = false;
  ObjectIdPtr objectId_;
};

class CPPEnrollX509Extensions : public UniqueOidCollection<CPPEnrollX509Extension> {
 public:
  std::vector<CERT_EXTENSION> GetCertExtensions() const;
};

// A character string of ASN.1. `type` is a CERT_RDN value; a text that it cannot hold is refused.
Bytes EncodeString(DWORD type, const WString& text);

}  // namespace Dedidav::PKI::Enroll
