#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "keys/oid.h"
#include "support/encoding.h"

namespace Dedidav::PKI::CAdES {

// The attributes that a page can choose by number.
enum class AttributeName : int {
  kOther = -1,
  kSigningTime = 0,
  kDocumentName = 1,
  kDocumentDescription = 2,
  kMachineIdentity = 256,
};

// One Attribute of a SignerInfo: its attrType and encoded attrValues, of which a page sees the
// first.
class CPPCadesNVAttributeObject {
 public:
  CPPCadesNVAttributeObject() = default;
  explicit CPPCadesNVAttributeObject(const CRYPT_ATTRIBUTE& attribute);

  const std::string& oid() const { return oid_->value(); }
  const std::vector<Bytes>& values() const { return values_; }

  // Changing the object changes the attribute.
  HRESULT get_OID(std::shared_ptr<CPPCadesNVOIDObject>* oid) const;

  // Setting it empties the value, even when the number is refused.
  HRESULT get_Name(AttributeName* name) const;
  HRESULT put_Name(AttributeName name);

  // With kAny, a value's text is the content of an OCTET STRING; otherwise it is the whole value.
  HRESULT get_ValueEncoding(EncodingType* encoding) const;
  HRESULT put_ValueEncoding(EncodingType encoding);

  // The machine-identity attribute ignores the text, and describes the machine instead.
  HRESULT get_Value(std::string* text) const;
  HRESULT put_Value(std::string_view text);

  // Whatever the OID. The value then reads as Base64.
  HRESULT SetSigningTimeValue(const CDateTime& time);

 private:
  void SetFirstValue(Bytes value);

  EncodingType valueEncoding_ = EncodingType::kAny;
  std::shared_ptr<CPPCadesNVOIDObject> oid_ = std::make_shared<CPPCadesNVOIDObject>();
  std::vector<Bytes> values_{Bytes()};
};

}  // namespace Dedidav::PKI::CAdES
