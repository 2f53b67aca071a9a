#include "site/script/approval.h"

#include <set>

#include "script/error_path.h"
#include "site/group_policy.h"
#include "site/script/page.h"
#include "site/settings_page.h"
#include "site/trusted_sites.h"
#include "site/url.h"
#include "support/resources.h"

namespace Dedidav {
namespace {

// The sites for which the user has answered Yes in this process.
std::set<WString> g_approvedSiteCache;

// The extension pages that the user has let change the trusted sites in this process.
std::set<WString> g_approvedSettingsPages;

// What a page's address reduces to. Pages without a host (data:, about:, javascript:, blob:) all
// reduce to the one site of their scheme, so that a Yes to one of them must hold for it alone.
struct PageOrigin {
  WString site;
  bool hasHost = true;
};

// A file is a site of its own. An embedding host without a window object gets back the address
// that it gave.
PageOrigin GetPageOrigin(NPP npp) {
  WString address = GetPageAddress(npp);
  if (!PageWindow(npp).object) return {address};
  const CanonicalUrl url = CanonicalizeUrl(address);
  if (url.schemeNumber == INTERNET_SCHEME_FILE) return {url.text};
  return {url.SchemeAndHost(), !url.host.empty()};
}

bool IsListed(WStringView origin) {
  std::shared_ptr<PKI::CAdES::CPPCadesTrustedSites> sites;
  const HRESULT result = CreateTrustedSites(&sites);
  if (!sites) Throw(result);  // a list that was made but cannot be read just stays empty
  return IsSiteTrusted(*sites, origin);
}

// An embedding host takes its messages out of the evaluated texts, but a browser runs them. There,
// "scheme://" is a label and the start of a comment, and only a line break could end that comment.
bool IsHarmlessAsScript(WStringView site) {
  const std::size_t schemeEnd =
      ToLowerAscii(site).find_first_not_of(WIDE("abcdefghijklmnopqrstuvwxyz0123456789+-."));
  return schemeEnd != 0 && schemeEnd != site.npos &&
         site.substr(schemeEnd).starts_with(WIDE("://")) &&
         std::all_of(site.begin(), site.end(), [](WCHAR c) { return c >= ' ' && c <= '~'; });
}

bool QueryHostApproval(NPP npp, const char* message, WStringView site) {
  return IsHarmlessAsScript(site) && EvaluatesToTrue(npp, message + ToNarrow(site));
}

// `question` is a string of the table with one %s, for the address.
bool AskUser(NPP npp, UINT question, WStringView address) {
  constexpr UINT kStyle =
      MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2 | MB_SYSTEMMODAL | MB_SETFOREGROUND | MB_TOPMOST;
  const std::string text = Format(LoadText(question).c_str(), ToNarrow(address).c_str());
  return MessageBoxW(GetBrowserWindow(npp), ToWide(text).c_str(),
                     ToWide(LoadText(IDS_APPROVAL_CAPTION)).c_str(), kStyle) == IDYES;
}

void DecideOnSite(NPP npp) {
  const PageOrigin origin = GetPageOrigin(npp);
  if (IsListed(origin.site)) return;
  if (IsSitesNotInListDisabled()) throw ScriptRefusal{"Untrusted sites disabled in group policy"};

  const WString site = origin.site.substr(0, origin.site.find('?'));
  // A site without a host stands for every page of its scheme, so no Yes is kept for it, and none
  // that the host keeps counts: earlier versions of the module told it to keep them.
  if (origin.hasHost &&
      (g_approvedSiteCache.contains(site) || QueryHostApproval(npp, "is_approved_site: ", site)))
    return;
  Require(AskUser(npp, IDS_APPROVAL_QUESTION, site), ERROR_CANCELLED);
  if (!origin.hasHost) return;
  g_approvedSiteCache.insert(site);
  QueryHostApproval(npp, "add_approved_site: ", site);
}

}  // namespace

void CheckSiteApproved(NPP npp) {
  try {
    DecideOnSite(npp);
  } catch (const CAtlException& error) {
    throw ScriptRefusal{ErrorText(error.code())};
  }
}

// Any extension can name a page as Firefox's settings page is named, so the user is asked once in
// the process for each such address.
void CheckConfigurationPage(NPP npp) {
  WString address;
  SettingsPage page = SettingsPage::kNone;
  Attempt([&] {
    address = GetPageAddress(npp);
    page = KindOfSettingsPage(address);
  });
  Require(page != SettingsPage::kNone, E_ACCESSDENIED);
  if (page == SettingsPage::kOurs || g_approvedSettingsPages.contains(address)) return;
  Require(AskUser(npp, IDS_SETTINGS_PAGE_QUESTION, address), E_ACCESSDENIED);
  g_approvedSettingsPages.insert(address);
}

}  // namespace Dedidav
