#include "site/settings_page.h"

#include "site/site_pattern.h"
#include "support/installation.h"

namespace Dedidav {
namespace {

// Firefox gives an extension a new, random name in every profile, so the name proves nothing.
constexpr const char* kFirefoxPage =
    "moz-extension://[[:xdigit:]]{8}-[[:xdigit:]]{4}-[[:xdigit:]]{4}-[[:xdigit:]]{4}-"
    "[[:xdigit:]]{12}/trusted_sites\\.html";

WString ReplaceAll(WString text, WStringView from, WStringView to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != text.npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
  return text;
}

bool IsInstalledPage(const WString& address) {
  const std::optional<WString> installed = InstalledPath(kProductCode, kSettingsPageComponent);
  if (!installed) return false;
  // The third slash of a file address is the path's own when the path has no drive letter.
  const WString path = ReplaceAll(*installed, WIDE("\\"), WIDE("/"));
  const WString prefix = path.starts_with('/') ? WIDE("file://") : WIDE("file:///");
  return ReplaceAll(address, WIDE("%20"), WIDE(" ")) == prefix + path;
}

}  // namespace

SettingsPage KindOfSettingsPage(const WString& address) {
  for (const WString extension : kSettingsExtensions) {
    if (address == WIDE("chrome-extension://") + extension + WIDE("/trusted_sites.html"))
      return SettingsPage::kOurs;
  }
  if (IsInstalledPage(address)) return SettingsPage::kOurs;
  return MatchesRegex(address, kFirefoxPage) ? SettingsPage::kUnverified : SettingsPage::kNone;
}

}  // namespace Dedidav
