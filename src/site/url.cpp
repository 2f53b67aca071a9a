#include "site/url.h"

#include "base/bytes.h"

namespace Dedidav {
namespace {

constexpr DWORD kUsualLength = 256;

// The system decodes escapes before it takes an address apart, so an escaped separator could move
// the host's borders: https://a.test%2F@evil.test/ would come out as a page of a.test. What stands
// before the host therefore goes first, and the host itself must need no decoding.
WString WithoutUserInformation(WStringView address) {
  WString url(address);
  const std::size_t colon = url.find(':');
  if (colon == url.npos || url.compare(colon, 3, WIDE("://")) != 0) return url;
  const std::size_t start = colon + 3;
  const WStringView authority =
      address.substr(start, url.find_first_of(WIDE("/\\?#"), start) - start);
  const std::size_t userLength = authority.rfind('@') + 1;
  Require(authority.find('%', userLength) == url.npos,
          HRESULT_FROM_WIN32(ERROR_INTERNET_INVALID_URL));
  return url.erase(start, userLength);
}

WString Canonicalize(const WString& url) {
  DWORD length = kUsualLength;
  WString canonical;
  const auto attempt = [&] {
    canonical.assign(length + 1, 0);
    return InternetCanonicalizeUrlW(url.c_str(), canonical.data(), &length,
                                    ICU_DECODE | ICU_BROWSER_MODE);
  };
  if (!attempt()) {
    if (!LastErrorIs(ERROR_INSUFFICIENT_BUFFER)) ThrowLastError();
    Require(attempt(), HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER));
  }
  return WString(UpToZero(canonical));
}

WString PartOf(LPCWSTR text, DWORD length) { return text ? WString(text, length) : WString(); }

}  // namespace

CanonicalUrl CanonicalizeUrl(WStringView address) {
  Require(UpToZero(address) == address, HRESULT_FROM_WIN32(ERROR_INTERNET_INVALID_URL));
  const WString text = Canonicalize(WithoutUserInformation(address));
  URL_COMPONENTSW parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwSchemeLength = parts.dwHostNameLength = 1;  // asks for pointers into the text
  Check(InternetCrackUrlW(text.c_str(), Size(text), 0, &parts));
  // A scheme and a host name are the same in any letter case, and their canonical form is lower
  // case; the system's canonical form of an address does not promise to fold them.
  return {text, ToLowerAscii(PartOf(parts.lpszScheme, parts.dwSchemeLength)), parts.nScheme,
          ToLowerAscii(PartOf(parts.lpszHostName, parts.dwHostNameLength)), parts.nPort};
}

}  // namespace Dedidav
