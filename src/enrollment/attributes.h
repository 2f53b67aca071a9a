// The attributes of a request (RFC 2986, 4.1). A page sees none of these classes.
#pragma once

#include "enrollment/extension.h"
#include "enrollment/name_value_pair.h"

namespace Dedidav::PKI::Enroll {

// One encoded value of an attribute, with the attribute's type.
class CPPEnrollX509Attribute {
 public:
  CPPEnrollX509Attribute(ObjectIdPtr objectId, Bytes rawData)
      : objectId_(std::move(objectId)), rawData_(std::move(rawData)) {}

  const ObjectIdPtr& objectId() const { return objectId_; }
  ByteView rawData() const { return rawData_; }

 private:
  ObjectIdPtr objectId_;
  Bytes rawData_;
};

// The one value of the extensionRequest attribute: all the extensions, as they are now.
class CPPEnrollX509AttributeExtensions : public CPPEnrollX509Attribute {
 public:
  explicit CPPEnrollX509AttributeExtensions(const CPPEnrollX509Extensions& extensions);
};

// The values of one attribute.
using CPPEnrollX509Attributes = std::vector<CPPEnrollX509Attribute>;

// The values of the enrollmentNameValuePair attribute: one for each pair.
class CPPEnrollX509AttributeNameValuePairs : public CPPEnrollX509Attributes {
 public:
  explicit CPPEnrollX509AttributeNameValuePairs(const CPPEnrollX509NameValuePairs& pairs);
};

CPPEnrollX509Attributes ValuesOf(const CRYPT_ATTRIBUTE& attribute);

// An attribute with all its values.
class CPPEnrollCryptAttribute {
 public:
  // Throws CERTSRV_E_PROPERTY_EMPTY for no values, and E_INVALIDARG for values of several types.
  explicit CPPEnrollCryptAttribute(CPPEnrollX509Attributes values);

  const CPPEnrollObjectId& RequireObjectId() const { return *values_.front().objectId(); }

  // The record points into the attribute, and holds until the next call.
  CRYPT_ATTRIBUTE GetCryptAttribute();

 private:
  CPPEnrollX509Attributes values_;
  std::vector<CRYPT_ATTR_BLOB> valueBlobs_;
};

class CPPEnrollRequestCryptAttributes : public UniqueOidCollection<CPPEnrollCryptAttribute> {
 public:
  void AddValues(CPPEnrollX509Attributes values);
  std::vector<CRYPT_ATTRIBUTE> GetCryptAttributes() const;
};

}  // namespace Dedidav::PKI::Enroll
