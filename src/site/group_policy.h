// What an administrator has decided about sites. Each call reads the registry anew. A policy that
// exists but cannot be read is thrown as an error, so that it never counts as no policy.
#pragma once

#include <set>

#include "base/text.h"

namespace Dedidav {

// Whether every site that the policy's list does not match is refused.
bool IsSitesNotInListDisabled();

// The patterns of the policy's list; none when the list is switched off.
std::set<WString> LoadPolicyTrustedSites();

}  // namespace Dedidav
