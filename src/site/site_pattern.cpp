#include "site/site_pattern.h"

#include <regex>

#include "base/error.h"
#include "site/url.h"

namespace Dedidav {
namespace {

constexpr WStringView kSchemes[] = {WIDE("http://"), WIDE("https://"), WIDE("ftp://")};
constexpr WStringView kWildcard = WIDE("*.");

// The standard library matches by recursion, so a long text would exhaust the stack. This is twice
// the longest name that DNS has.
constexpr std::size_t kMaxRegexInput = 512;

bool MatchSiteHost(WStringView host, WStringView pattern) {
  if (!pattern.starts_with(kWildcard)) {
    return host == pattern && pattern.find(kWildcard) == WStringView::npos;
  }
  const WStringView dotAndDomain = pattern.substr(1);
  return host.ends_with(dotAndDomain) || host == dotAndDomain.substr(1);
}

}  // namespace

WString GetSiteOrigin(WStringView address) {
  const CanonicalUrl url = CanonicalizeUrl(address);
  Require(url.schemeNumber == INTERNET_SCHEME_HTTP || url.schemeNumber == INTERNET_SCHEME_HTTPS ||
              url.schemeNumber == INTERNET_SCHEME_FTP,
          E_FAIL);
  const bool usualPort = url.port == INTERNET_DEFAULT_HTTP_PORT ||
                         url.port == INTERNET_DEFAULT_HTTPS_PORT ||
                         url.port == INTERNET_DEFAULT_FTP_PORT;
  return url.SchemeAndHost() + (usualPort ? WString() : ToWide(Format(":%d", url.port)));
}

bool ValidateSitePattern(WStringView pattern) {
  const std::string scheme = "(http://|https://|ftp://)";
  const std::string label = "[a-zA-Z0-9]([a-zA-Z0-9\\-]*[a-zA-Z0-9])?";
  const std::string host = "(" + label + "\\.)*" + label;
  const std::string topLevel = "([A-Za-z]{2,11}|xn--[A-Za-z0-9]{2,63})";
  const std::string port = "(:[0-9]{0,5})?";
  return MatchesRegex(pattern, scheme + host + port) ||
         MatchesRegex(pattern, scheme + "\\*\\." + host + "\\." + topLevel + port);
}

bool MatchSite(WStringView site, WStringView pattern) {
  return std::any_of(std::begin(kSchemes), std::end(kSchemes), [&](WStringView scheme) {
    return site.starts_with(scheme) && pattern.starts_with(scheme) &&
           MatchSiteHost(site.substr(scheme.size()), pattern.substr(scheme.size()));
  });
}

bool MatchesRegex(WStringView text, const std::string& expression) {
  return text.size() <= kMaxRegexInput && std::regex_match(ToNarrow(text), std::regex(expression));
}

}  // namespace Dedidav
