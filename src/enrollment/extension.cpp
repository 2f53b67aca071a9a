#include "enrollment/extension.h"

#include "support/encoding.h"

namespace Dedidav::PKI::Enroll {

HRESULT CPPEnrollX509Extension::Initialize(const ObjectIdPtr& objectId, DWORD encoding,
                                           const WString& text) {
  return Guard([&] {
    Require(!objectId_, kAlreadyInitialized);
    objectId_ = objectId;
    value_ = StringToBlobW(text, encoding);
  });
}

HRESULT CPPEnrollX509Extension::put_Critical(bool critical) {
  critical_ = critical;
  return S_OK;
}

HRESULT CPPEnrollX509Extension::get_RawData(DWORD encoding, WString* text) const {
  return Guard([&] {
    *text = BlobToStringW(value_, encoding);
    StripWhitespace(*text);
  });
}

void CPPEnrollX509Extension::InitializeFromCertExtension(const CERT_EXTENSION& record) {
  objectId_ = MakeObjectId(record.pszObjId);
  value_ = ToBytes(AsBytes(record.Value));
  critical_ = record.fCritical;
}

const CPPEnrollObjectId& CPPEnrollX509Extension::RequireObjectId() const {
  Require(objectId_ != nullptr, OLE_E_BLANK);
  return *objectId_;
}

CERT_EXTENSION CPPEnrollX509Extension::GetCertExtension() const {
  return {RequireObjectId().GetValue(), critical_, AsBlob(value_)};
}

std::vector<CERT_EXTENSION> CPPEnrollX509Extensions::GetCertExtensions() const {
  std::vector<CERT_EXTENSION> records;
  for (const auto& extension : items_) records.push_back(extension->GetCertExtension());
  return records;
}

Bytes EncodeString(DWORD type, const WString& text) {
  const CERT_NAME_VALUE value{type, AsBlob(AsBytes(text))};
  return EncodeObject(X509_UNICODE_ANY_STRING, &value);
}

}  // namespace Dedidav::PKI::Enroll
