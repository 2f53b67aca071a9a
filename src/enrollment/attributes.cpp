#include "enrollment/attributes.h"

#include "support/encoding.h"

namespace Dedidav::PKI::Enroll {
namespace {

Bytes EncodeExtensions(const CPPEnrollX509Extensions& extensions) {
  std::vector<CERT_EXTENSION> records = extensions.GetCertExtensions();
  const CERT_EXTENSIONS list{Size(records), records.data()};
  return EncodeObject(X509_EXTENSIONS, &list);
}

}  // namespace

CPPEnrollX509AttributeExtensions::CPPEnrollX509AttributeExtensions(
    const CPPEnrollX509Extensions& extensions)
    : CPPEnrollX509Attribute(MakeObjectId(szOID_RSA_certExtensions), EncodeExtensions(extensions)) {
}

CPPEnrollX509AttributeNameValuePairs::CPPEnrollX509AttributeNameValuePairs(
    const CPPEnrollX509NameValuePairs& pairs) {
  const ObjectIdPtr type = MakeObjectId(szOID_ENROLLMENT_NAME_VALUE_PAIR);
  for (const auto& pair : pairs.items()) emplace_back(type, pair->Encode());
}

CPPEnrollX509Attributes ValuesOf(const CRYPT_ATTRIBUTE& attribute) {
  const ObjectIdPtr type = MakeObjectId(attribute.pszObjId);
  CPPEnrollX509Attributes values;
  for (const CRYPT_ATTR_BLOB& value : std::span(attribute.rgValue, attribute.cValue)) {
    values.emplace_back(type, ToBytes(AsBytes(value)));
  }
  return values;
}

CPPEnrollCryptAttribute::CPPEnrollCryptAttribute(CPPEnrollX509Attributes values)
    : values_(std::move(values)) {
  Require(!values_.empty(), CERTSRV_E_PROPERTY_EMPTY);
  for (const CPPEnrollX509Attribute& value : values_) {
    Require(value.objectId()->Is(RequireObjectId().GetValue()), E_INVALIDARG);
  }
}

CRYPT_ATTRIBUTE CPPEnrollCryptAttribute::GetCryptAttribute() {
  valueBlobs_.clear();
  for (const CPPEnrollX509Attribute& value : values_)
    valueBlobs_.push_back(AsBlob(value.rawData()));
  return {RequireObjectId().GetValue(), Size(valueBlobs_), valueBlobs_.data()};
}

void CPPEnrollRequestCryptAttributes::AddValues(CPPEnrollX509Attributes values) {
  CheckHr(Add(std::make_shared<CPPEnrollCryptAttribute>(std::move(values))));
}

std::vector<CRYPT_ATTRIBUTE> CPPEnrollRequestCryptAttributes::GetCryptAttributes() const {
  std::vector<CRYPT_ATTRIBUTE> records;
  for (const auto& attribute : items_) records.push_back(attribute->GetCryptAttribute());
  return records;
}

}  // namespace Dedidav::PKI::Enroll
