#include "keys/oid.h"

#include "base/error.h"
#include "keys/oid_info.h"

namespace Dedidav::PKI::CAdES {
namespace {

struct NumberedOid {
  int name;
  const char* oid;
};

// The enumeration CAPICOM_OID.
constexpr NumberedOid kNumberedOids[] = {
    // Extensions
    {1, "2.5.29.1"},
    {2, "2.5.29.2"},
    {3, "2.5.29.3"},
    {4, "2.5.29.4"},
    {5, "2.5.29.5"},
    {6, "2.5.29.7"},
    {7, "2.5.29.8"},
    {8, "2.5.29.10"},
    {9, "2.5.29.14"},
    {10, "2.5.29.15"},
    {11, "2.5.29.16"},
    {12, "2.5.29.17"},
    {13, "2.5.29.18"},
    {14, "2.5.29.19"},
    {15, "2.5.29.30"},
    {16, "2.5.29.31"},
    {17, "2.5.29.32"},
    {18, "2.5.29.33"},
    {19, "2.5.29.35"},
    {20, "2.5.29.36"},
    {21, "2.5.29.37"},
    {22, "1.3.6.1.4.1.311.21.7"},
    {23, "1.3.6.1.4.1.311.21.10"},
    {24, "1.3.6.1.4.1.311.21.11"},
    {25, "1.3.6.1.4.1.311.21.12"},
    {26, "1.3.6.1.5.5.7.1.1"},

    // Extended key usages
    {100, "1.3.6.1.5.5.7.3.1"},
    {101, "1.3.6.1.5.5.7.3.2"},
    {102, "1.3.6.1.5.5.7.3.3"},
    {103, "1.3.6.1.5.5.7.3.4"},
    {104, "1.3.6.1.5.5.7.3.5"},
    {105, "1.3.6.1.5.5.7.3.6"},
    {106, "1.3.6.1.5.5.7.3.7"},
    {107, "1.3.6.1.5.5.7.3.8"},
    {108, "1.3.6.1.4.1.311.10.3.1"},
    {109, "1.3.6.1.4.1.311.10.3.2"},
    {110, "1.3.6.1.4.1.311.10.3.3"},
    {111, "1.3.6.1.4.1.311.10.3.4"},
    {112, "1.3.6.1.4.1.311.10.3.4.1"},
    {113, "1.3.6.1.4.1.311.10.3.5"},
    {114, "1.3.6.1.4.1.311.10.3.6"},
    {115, "1.3.6.1.4.1.311.10.3.7"},
    {116, "1.3.6.1.4.1.311.10.3.8"},
    {117, "1.3.6.1.4.1.311.10.3.9"},
    {118, "1.3.6.1.4.1.311.10.3.10"},
    {119, "1.3.6.1.4.1.311.10.3.11"},
    {120, "1.3.6.1.4.1.311.10.5.1"},
    {121, "1.3.6.1.4.1.311.10.6.1"},
    {122, "1.3.6.1.4.1.311.10.6.2"},
    {123, "1.3.6.1.4.1.311.20.2.2"},

    // Policy qualifiers
    {124, "1.3.6.1.5.5.7.2.1"},
    {125, "1.3.6.1.5.5.7.2.2"},
};

}  // namespace

int GetOidNameValue(std::string_view oid) {
  const auto* const row = std::ranges::find(kNumberedOids, oid, &NumberedOid::oid);
  return row != std::end(kNumberedOids) ? row->name : 0;
}

const char* GetOidByNameValue(int name) {
  const auto* const row = std::ranges::find(kNumberedOids, name, &NumberedOid::name);
  Require(row != std::end(kNumberedOids), CRYPT_E_NOT_FOUND);
  return row->oid;
}

HRESULT CPPCadesNVOIDObject::get_Value(std::string* value) const {
  return Guard([&] { *value = value_; });
}

HRESULT CPPCadesNVOIDObject::put_Value(std::string_view value) {
  return Guard([&] {
    RequireWritable();
    value_ = value;
  });
}

HRESULT CPPCadesNVOIDObject::get_FriendlyName(WString* name) const {
  return Guard([&] {
    const PCCRYPT_OID_INFO entry = FindOIDInfo(CRYPT_OID_INFO_OID_KEY, value_.c_str(), 0);
    *name = entry != nullptr ? entry->pwszName : ToWide(value_, CP_THREAD_ACP);
  });
}

HRESULT CPPCadesNVOIDObject::put_FriendlyName(const WString& name) {
  return Guard([&] {
    RequireWritable();
    const PCCRYPT_OID_INFO entry = FindOIDInfo(CRYPT_OID_INFO_NAME_KEY, name.c_str(), 0);
    Require(entry != nullptr, E_INVALIDARG);
    value_ = entry->pszOID;
  });
}

HRESULT CPPCadesNVOIDObject::get_Name(int* name) const {
  return Guard([&] { *name = GetOidNameValue(value_); });
}

HRESULT CPPCadesNVOIDObject::put_Name(int name) {
  return Guard([&] {
    RequireWritable();
    Require(name != 0, E_INVALIDARG);
    value_ = GetOidByNameValue(name);
  });
}

void CPPCadesNVOIDObject::RequireWritable() const { Require(!readOnly_, kInvalidState); }

}  // namespace Dedidav::PKI::CAdES
