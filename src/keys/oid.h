#pragma once

#include <string>
#include <string_view>

#include "base/text.h"

namespace Dedidav::PKI::CAdES {

// Pages know some extensions, key usages and policy qualifiers by number. Any other OID has 0.
int GetOidNameValue(std::string_view oid);

// Throws CRYPT_E_NOT_FOUND for a number that stands for no OID.
const char* GetOidByNameValue(int name);

// One object identifier: as dotted text, by its display name and by its number.
class CPPCadesNVOIDObject {
 public:
  CPPCadesNVOIDObject() = default;
  explicit CPPCadesNVOIDObject(std::string value) : value_(std::move(value)) {}

  const std::string& value() const { return value_; }

  // From then on every setter gives kInvalidState.
  void MakeReadOnly() { readOnly_ = true; }

  HRESULT get_Value(std::string* value) const;
  HRESULT put_Value(std::string_view value);

  // An OID without a name stands for itself.
  HRESULT get_FriendlyName(WString* name) const;
  HRESULT put_FriendlyName(const WString& name);

  HRESULT get_Name(int* name) const;
  HRESULT put_Name(int name);

 private:
  void RequireWritable() const;

  std::string value_;
  bool readOnly_ = false;
};

}  // namespace Dedidav::PKI::CAdES
