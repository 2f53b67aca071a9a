#pragma once

#include <string>

#include "base/text.h"
#include "enrollment/conventions.h"
#include "support/collection.h"

namespace Dedidav::PKI::Enroll {

// An object identifier: an entry of the system's table, or else just its dotted text.
class CPPEnrollObjectId {
 public:
  CPPEnrollObjectId() = default;
  explicit CPPEnrollObjectId(const char* dotted);

  // Stays empty when the system does not know the algorithm.
  explicit CPPEnrollObjectId(ALG_ID algorithm);

  HRESULT InitializeFromAlgorithmName(DWORD group, DWORD keyFlags, DWORD algorithmFlags,
                                      const WString& name);
  HRESULT InitializeFromName(int name);
  HRESULT InitializeFromValue(const std::string& dotted);

  HRESULT get_FriendlyName(WString* name) const;
  HRESULT get_Value(std::string* dotted) const;

  // The dotted text, as CryptoAPI's records take it. It lives as long as the object.
  LPSTR GetValue() const;
  bool Is(std::string_view dotted) const { return GetValue() == dotted; }

 private:
  void CheckNotInitialized() const;

  PCCRYPT_OID_INFO info_ = nullptr;
  std::string text_;  // only without `info_`
};

using ObjectIdPtr = std::shared_ptr<CPPEnrollObjectId>;

inline ObjectIdPtr MakeObjectId(const char* dotted) {
  return std::make_shared<CPPEnrollObjectId>(dotted);
}

class CPPEnrollObjectIds : public CPPEnrollCollection<CPPEnrollObjectId> {
 public:
  HRESULT Add(const ObjectIdPtr& item) override;
};

// A list of things that have an object identifier, in which no identifier occurs twice.
template <class T>
class UniqueOidCollection : public CPPEnrollCollection<T> {
 public:
  HRESULT Add(const std::shared_ptr<T>& item) override {
    return Guard([&] {
      Require(!ContainsOid(item->RequireObjectId().GetValue()), NTE_EXISTS);
      this->items_.push_back(item);
    });
  }

  bool ContainsOid(std::string_view dotted) const {
    return std::ranges::any_of(
        this->items_, [&](const auto& item) { return item->RequireObjectId().Is(dotted); });
  }
};

}  // namespace Dedidav::PKI::Enroll
