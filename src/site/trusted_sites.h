#pragma once

#include <memory>
#include <vector>

#include "base/text.h"

namespace Dedidav::PKI::CAdES {

// The user's list of trusted sites. It counts from 0, and changes stay in memory until it is saved.
class CPPCadesTrustedSites {
 public:
  HRESULT Load();

  // Makes this list's additions and removals since it was loaded or saved to the list as it is
  // stored now, which other pages and processes may have changed meanwhile, and then holds that.
  HRESULT Save();

  // Adds the site of an address, or a wildcard pattern, unless the list already covers it.
  HRESULT Add(const WString& address, WString* added);

  HRESULT Remove(DWORD index);
  HRESULT get_Item(DWORD index, WString* entry) const;
  HRESULT get_Count(int* count) const;

  bool MatchesSite(WStringView site) const;

 private:
  std::vector<WString> entries_;
  std::vector<WString> stored_;  // as last loaded or saved
};

// The list as the registry has it now.
HRESULT CreateTrustedSites(std::shared_ptr<CPPCadesTrustedSites>* sites);

// Whether the policy's list or, where the policy lets it count, the user's covers the address.
bool IsSiteTrusted(const CPPCadesTrustedSites& sites, WStringView address);

}  // namespace Dedidav::PKI::CAdES
