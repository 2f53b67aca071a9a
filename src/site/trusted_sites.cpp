#include "site/trusted_sites.h"

#include "site/group_policy.h"
#include "site/site_pattern.h"
#include "support/registry.h"

namespace Dedidav::PKI::CAdES {
namespace {

constexpr LPCWSTR kUserKey = WIDE("Software\\Dedidav\\Zavuzed");
constexpr LPCWSTR kListValue = WIDE("TrustedSites");

}  // namespace

HRESULT CPPCadesTrustedSites::Load() {
  return Guard([&] {
    const auto value = RegistryKey::Open(HKEY_CURRENT_USER, kUserKey, KEY_READ).Read(kListValue);
    if (!value) return;
    Require(value->type == REG_MULTI_SZ, HRESULT_FROM_WIN32(ERROR_INVALID_DATA));
    if (const auto stored = value->AsTexts()) {
      entries_.insert(entries_.end(), stored->begin(), stored->end());
    }
  });
}

HRESULT CPPCadesTrustedSites::Save() const {
  return Guard(
      [&] { RegistryKey::Create(HKEY_CURRENT_USER, kUserKey).WriteTexts(kListValue, entries_); });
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
  if (Guard([&] { site = GetSiteOrigin(address); }) != S_OK) return false;
  return MatchAnySite(site, LoadPolicyTrustedSites()) ||
         (!IsSitesNotInListDisabled() && sites.MatchesSite(site));
}

}  // namespace Dedidav::PKI::CAdES
