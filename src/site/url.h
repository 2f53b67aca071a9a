#pragma once

#include <windows.h>

#include <wininet.h>

#include "base/text.h"

namespace Dedidav {

// An address in canonical form, without userinfo, and the scheme, host and port that name its site.
struct CanonicalUrl {
  WString text;
  WString scheme;
  INTERNET_SCHEME schemeNumber;
  WString host;
  INTERNET_PORT port;  // the scheme's own when the address names none

  WString SchemeAndHost() const { return scheme + WIDE("://") + host; }
};

CanonicalUrl CanonicalizeUrl(WStringView address);

}  // namespace Dedidav
