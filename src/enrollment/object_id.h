#pragma once

#include <string>
#include <unordered_set>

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
  bool IsEmpty() const { return !(info_ && info_->pszOID) && text_.empty(); }

 private:
  void CheckNotInitialized() const;

  PCCRYPT_OID_INFO info_ = nullptr;
  std::string text_;  // only without `info_`
};

using ObjectIdPtr = std::shared_ptr<CPPEnrollObjectId>;

inline ObjectIdPtr MakeObjectId(const char* dotted) {
  return std::make_shared<CPPEnrollObjectId>(dotted);
}

// The dotted identifiers that a list holds, so that a duplicate is found without a walk through
// the list: a page may add tens of thousands.
class OidIndex {
 public:
  bool Contains(std::string_view dotted) const { return oids_.contains(std::string(dotted)); }

  // Throws NTE_EXISTS for one that is held already. `append` runs only after the check, and the
  // identifier is held only when it succeeds.
  template <class Append>
  void Insert(std::string_view dotted, Append&& append) {
    const auto [entry, fresh] = oids_.emplace(dotted);
    Require(fresh, NTE_EXISTS);
    try {
      append();
    } catch (...) {
      oids_.erase(entry);
      throw;
    }
  }

 private:
  std::unordered_set<std::string> oids_;
};

class CPPEnrollObjectIds : public CPPEnrollCollection<CPPEnrollObjectId> {
 public:
  HRESULT Add(const ObjectIdPtr& item) override;

 private:
  OidIndex oids_;
  bool firstIsIndexed_ = false;
};

// A list of things that have an object identifier, in which no identifier occurs twice. Such an
// identifier is set when the thing is added, and never changes.
template <class T>
class UniqueOidCollection : public CPPEnrollCollection<T> {
 public:
  HRESULT Add(const std::shared_ptr<T>& item) override {
    return Guard([&] {
      oids_.Insert(item->RequireObjectId().GetValue(), [&] { this->items_.push_back(item); });
    });
  }

  bool ContainsOid(std::string_view dotted) const { return oids_.Contains(dotted); }

 private:
  OidIndex oids_;
};

}  // namespace Dedidav::PKI::Enroll
