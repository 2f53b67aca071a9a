// Sites and the patterns that lists of trusted sites hold. A site is "scheme://host[:port]"; a
// pattern is a site, or one whose host starts with "*." and stands for a domain and all below it.
#pragma once

#include <algorithm>

#include "base/text.h"

namespace Dedidav {

// The site of an http, https or ftp address; any other scheme gives E_FAIL.
WString GetSiteOrigin(WStringView address);

bool ValidateSitePattern(WStringView pattern);

bool MatchSite(WStringView site, WStringView pattern);

template <class Patterns>
bool MatchAnySite(WStringView site, const Patterns& patterns) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](WStringView pattern) { return MatchSite(site, pattern); });
}

// Whether all of the text matches an ECMAScript expression.
bool MatchesRegex(WStringView text, const std::string& expression);

}  // namespace Dedidav
