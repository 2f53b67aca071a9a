// The addresses that decide whether a site is approved: the page's own address, then an entry of a
// list of trusted sites, as an administrator's policy or the page itself may give it.
#include "fuzz/fuzz_input.h"
#include "site/site_pattern.h"
#include "site/trusted_sites.h"
#include "site/url.h"

using namespace Dedidav;
using namespace Dedidav::PKI::CAdES;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<ByteView> pieces = Fuzz::Pieces({data, size}, 2);
  const WString address = Fuzz::WideText(pieces[0]);
  const WString entry = Fuzz::WideText(pieces[1]);

  Guard([&] { CanonicalizeUrl(address); });
  WString site;
  Guard([&] { site = GetSiteOrigin(address); });
  if (ValidateSitePattern(entry) && !site.empty()) MatchSite(site, entry);

  CPPCadesTrustedSites sites;
  WString added;
  if (sites.Add(entry, &added) == S_OK) {
    // What the list took must cover the address it was made of.
    WString origin;
    if (Guard([&] { origin = GetSiteOrigin(entry); }) == S_OK && !sites.MatchesSite(origin)) {
      __builtin_trap();
    }
    IsSiteTrusted(sites, address);
  }
  return 0;
}
