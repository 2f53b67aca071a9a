#pragma once

#include <span>
#include <vector>

#include "messages/attribute.h"
#include "support/collection.h"

namespace Dedidav::PKI::CAdES {

// A list of attributes as CryptoAPI takes it. It points into the attributes, and holds for as long
// as they do not change.
class CryptAttributes {
 public:
  CryptAttributes() = default;
  explicit CryptAttributes(const std::vector<std::shared_ptr<CPPCadesNVAttributeObject>>& list);
  CryptAttributes(const CryptAttributes&) = delete;
  CryptAttributes& operator=(const CryptAttributes&) = delete;
  // A vector that is moved keeps its elements where they were, so the pointers still hold.
  CryptAttributes(CryptAttributes&&) = default;
  CryptAttributes& operator=(CryptAttributes&&) = default;

  DWORD count() const { return Size(attributes_); }
  CRYPT_ATTRIBUTE* data() { return attributes_.data(); }

 private:
  std::vector<std::vector<CRYPT_ATTR_BLOB>> values_;
  std::vector<CRYPT_ATTRIBUTE> attributes_;
};

inline std::span<const CRYPT_ATTRIBUTE> AsSpan(const CRYPT_ATTRIBUTES& attributes) {
  return {attributes.rgAttr, attributes.cAttr};
}

// The signed or the unsigned attributes of a signer.
class CPPCadesNVAttributesObject : public CPPCadesCollection<CPPCadesNVAttributeObject> {
 public:
  CryptAttributes GetCryptAttributes() const { return CryptAttributes(items_); }
  void InitFromCryptAttributes(const CRYPT_ATTRIBUTES& attributes);
};

}  // namespace Dedidav::PKI::CAdES
