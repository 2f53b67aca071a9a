#include "site/trusted_sites.h"

#include <algorithm>

#include "site/group_policy.h"
#include "site/site_pattern.h"
#include "support/named_lock.h"
#include "support/registry.h"

namespace Dedidav::PKI::CAdES {
namespace {

constexpr LPCWSTR kUserKey = WIDE("Software\\Dedidav\\Zavuzed");
constexpr LPCWSTR kListValue = WIDE("TrustedSites");
// Taken from reading the stored list to writing it, so that two saves at once lose nothing.
constexpr LPCWSTR kListLock = WIDE("Local\\Zavuzed.TrustedSites");

std::vector<WString> ReadStored() {
  const auto value = RegistryKey::Open(HKEY_CURRENT_USER, kUserKey, KEY_READ).Read(kListValue);
  if (!value) return {};
  Require(value->type == REG_MULTI_SZ, HRESULT_FROM_WIN32(ERROR_INVALID_DATA));
  return value->AsTexts().value_or(std::vector<WString>{});
}

bool Holds(const std::vector<WString>& list, const WString& entry) {
  return std::ranges::find(list, entry) != list.end();
}

}  // namespace

HRESULT CPPCadesTrustedSites::Load() {
  return Guard([&] {
    std::vector<WString> stored = ReadStored();
    entries_.insert(entries_.end(), stored.begin(), stored.end());
    stored_ = std::move(stored);
  });
}

HRESULT CPPCadesTrustedSites::Save() {
  return Guard([&] {
    const NamedLock lock(kListLock);
    std::vector<WString> merged;
    for (WString& entry : ReadStored()) {
      if (Holds(entries_, entry) || !Holds(stored_, entry)) merged.push_back(std::move(entry));
    }
    for (const WString& entry : entries_) {
      if (!Holds(stored_, entry) && !Holds(merged, entry)) merged.push_back(entry);
    }
    RegistryKey::Create(HKEY_CURRENT_USER, kUserKey).WriteTexts(kListValue, merged);
    entries_ = merged;
    stored_ = std::move(merged);
  });
}

HRESULT CPPCadesTrustedSites::Add(const WString& address, WString* added) {
  return Guard([&] {
    Require(!IsSitesNotInListDisabled(), ERROR_ACCESS_DISABLED_BY_POLICY);
    const WString site = GetSiteOrigin(address);
    Require(ValidateSitePattern(site), NTE_BAD_DATA);
    Require(!MatchesSite(site), NTE_EXISTS);
    *added = entries_.emplace_back(site);
  });
}

HRESULT CPPCadesTrustedSites::Remove(DWORD index) {
  if (index >= entries_.size()) return E_INVALIDARG;
  entries_.erase(entries_.begin() + index);
  return S_OK;
}

HRESULT CPPCadesTrustedSites::get_Item(DWORD index, WString* entry) const {
  return Guard([&] {
    Require(index < entries_.size(), E_INVALIDARG);
    *entry = entries_[index];
  });
}

HRESULT CPPCadesTrustedSites::get_Count(int* count) const {
  *count = static_cast<int>(entries_.size());
  return S_OK;
}

bool CPPCadesTrustedSites::MatchesSite(WStringView site) const {
  return MatchAnySite(site, entries_);
}

HRESULT CreateTrustedSites(std::shared_ptr<CPPCadesTrustedSites>* sites) {
  return Guard([&] {
    *sites = std::make_shared<CPPCadesTrustedSites>();
    CheckHr((*sites)->Load());
  });
}

bool IsSiteTrusted(const CPPCadesTrustedSites& sites, WStringView address) {
  WString site;
  if (!Attempt([&] { site = GetSiteOrigin(address); })) return false;
  return MatchAnySite(site, LoadPolicyTrustedSites()) ||
         (!IsSitesNotInListDisabled() && sites.MatchesSite(site));
}

}  // namespace Dedidav::PKI::CAdES
