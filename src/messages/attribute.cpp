#include "messages/attribute.h"

#include "messages/machine_identity.h"

namespace Dedidav::PKI::CAdES {
namespace {

struct NamedAttribute {
  AttributeName name;
  std::string_view oid;
};

constexpr NamedAttribute kNamedAttributes[] = {
    {AttributeName::kSigningTime, szOID_RSA_signingTime},
    {AttributeName::kDocumentName, "1.3.6.1.4.1.311.88.2.1"},
    {AttributeName::kDocumentDescription, "1.3.6.1.4.1.311.88.2.2"},
    {AttributeName::kMachineIdentity, "1.2.643.2.74.2.1.1.1"},
};

AttributeName NameOf(std::string_view oid) {
  const auto named = std::ranges::find(kNamedAttributes, oid, &NamedAttribute::oid);
  return named == std::end(kNamedAttributes) ? AttributeName::kOther : named->name;
}

Bytes ValueFromText(std::string_view text, EncodingType encoding) {
  if (encoding == EncodingType::kBase64) return StringToBlobA(text, CRYPT_STRING_BASE64);
  if (encoding == EncodingType::kBinary) return ToBytes(AsBytes(text));
  const CRYPT_DATA_BLOB content = AsBlob(AsBytes(text));
  return EncodeObject(X509_OCTET_STRING, &content);
}

std::string ValueToText(ByteView value, EncodingType encoding) {
  if (encoding == EncodingType::kBase64) return ToBase64(value);
  if (encoding == EncodingType::kBinary) return std::string(AsText(value));
  return std::string(AsText(AsBytes(*DecodeObject<CRYPT_DATA_BLOB>(X509_OCTET_STRING, value))));
}

}  // namespace

CPPCadesNVAttributeObject::CPPCadesNVAttributeObject(const CRYPT_ATTRIBUTE& attribute)
    : oid_(std::make_shared<CPPCadesNVOIDObject>(attribute.pszObjId)), values_() {
  for (const CRYPT_ATTR_BLOB& value : std::span(attribute.rgValue, attribute.cValue)) {
    values_.push_back(ToBytes(AsBytes(value)));
  }
}

HRESULT CPPCadesNVAttributeObject::get_OID(std::shared_ptr<CPPCadesNVOIDObject>* oid) const {
  *oid = oid_;
  return S_OK;
}

HRESULT CPPCadesNVAttributeObject::get_Name(AttributeName* name) const {
  if (oid().empty()) return kInvalidState;
  *name = NameOf(oid());
  return S_OK;
}

HRESULT CPPCadesNVAttributeObject::put_Name(AttributeName name) {
  return Guard([&] {
    values_.assign(1, Bytes());
    const auto named = std::ranges::find(kNamedAttributes, name, &NamedAttribute::name);
    Require(named != std::end(kNamedAttributes), E_INVALIDARG);
    CheckHr(oid_->put_Value(named->oid));
  });
}

HRESULT CPPCadesNVAttributeObject::get_ValueEncoding(EncodingType* encoding) const {
  *encoding = valueEncoding_;
  return S_OK;
}

HRESULT CPPCadesNVAttributeObject::put_ValueEncoding(EncodingType encoding) {
  if (!IsKnown(encoding)) return E_INVALIDARG;
  valueEncoding_ = encoding;
  return S_OK;
}

HRESULT CPPCadesNVAttributeObject::get_Value(std::string* text) const {
  return Guard([&] { *text = values_.empty() ? "" : ValueToText(values_[0], valueEncoding_); });
}

HRESULT CPPCadesNVAttributeObject::put_Value(std::string_view text) {
  return Guard([&] {
    SetFirstValue(NameOf(oid()) == AttributeName::kMachineIdentity
                      ? BuildMachineInfoAttributeValue()
                      : ValueFromText(text, valueEncoding_));
  });
}

HRESULT CPPCadesNVAttributeObject::SetSigningTimeValue(const CDateTime& time) {
  return Guard([&] {
    const FILETIME fileTime = time.getFileTime();
    SetFirstValue(EncodeObject(szOID_RSA_signingTime, &fileTime));
    valueEncoding_ = EncodingType::kBase64;
  });
}

void CPPCadesNVAttributeObject::SetFirstValue(Bytes value) {
  if (values_.empty()) values_.emplace_back();
  values_[0] = std::move(value);
}

}  // namespace Dedidav::PKI::CAdES
