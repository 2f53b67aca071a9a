#include "messages/attributes.h"

namespace Dedidav::PKI::CAdES {

CryptAttributes::CryptAttributes(
    const std::vector<std::shared_ptr<CPPCadesNVAttributeObject>>& list) {
  values_.reserve(list.size());
  for (const auto& attribute : list) {
    std::vector<CRYPT_ATTR_BLOB>& values = values_.emplace_back();
    for (const Bytes& value : attribute->values()) values.push_back(AsBlob(value));
    attributes_.push_back(
        {const_cast<LPSTR>(attribute->oid().c_str()), Size(values), values.data()});
  }
}

void CPPCadesNVAttributesObject::InitFromCryptAttributes(const CRYPT_ATTRIBUTES& attributes) {
  items_.clear();
  for (const CRYPT_ATTRIBUTE& attribute : AsSpan(attributes)) {
    items_.push_back(std::make_shared<CPPCadesNVAttributeObject>(attribute));
  }
}

}  // namespace Dedidav::PKI::CAdES
