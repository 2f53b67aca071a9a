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

// A file is a site of its own. An embedding host without a window object gets back the address
// that it gave.
WString GetPageOrigin(NPP npp) {
  WString address = GetPageAddress(npp);
  if (!PageWindow(npp).object) return address;
  const CanonicalUrl url = CanonicalizeUrl(address);
  return url.schemeNumber == INTERNET_SCHEME_FILE ? url.text : url.SchemeAndHost();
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

bool PromptSiteApproval(NPP npp, WStringView site) {
  constexpr UINT kStyle =
      MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2 | MB_SYSTEMMODAL | MB_SETFOREGROUND | MB_TOPMOST;
  const std::string question =
      Format(LoadText(IDS_APPROVAL_QUESTION).c_str(), ToNarrow(site).c_str());
  return MessageBoxW(GetBrowserWindow(npp), ToWide(question).c_str(),
                     ToWide(LoadText(IDS_APPROVAL_CAPTION)).c_str(), kStyle) == IDYES;
}

void DecideOnSite(NPP npp) {
  const WString origin = GetPageOrigin(npp);
  if (IsListed(origin)) return;
  if (IsSitesNotInListDisabled()) throw ScriptRefusal{"Untrusted sites disabled in group policy"};

  const WString site = origin.substr(0, origin.find('?'));
  if (g_approvedSiteCache.contains(site) || QueryHostApproval(npp, "is_approved_site: ", site))
    return;
  Require(PromptSiteApproval(npp, site), ERROR_CANCELLED);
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

void CheckConfigurationPage(NPP npp) {
  bool isSettingsPage = false;
  Guard([&] { isSettingsPage = IsConfigurationPageUrl(GetPageAddress(npp)); });
  Require(isSettingsPage, E_ACCESSDENIED);
}

}  // namespace Dedidav
