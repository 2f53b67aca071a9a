// URLs, after RFC 3986.

#include <wininet.h>

#include <charconv>

#include "base/bytes.h"
#include "base/text.h"

namespace Dedidav::Platform {
namespace {

constexpr auto npos = WStringView::npos;

struct KnownScheme {
  WStringView name;
  INTERNET_SCHEME number;
  INTERNET_PORT port;
};

KnownScheme LookUpScheme(WStringView name) {
  constexpr KnownScheme kSchemes[] = {
      {u"ftp", INTERNET_SCHEME_FTP, INTERNET_DEFAULT_FTP_PORT},
      {u"http", INTERNET_SCHEME_HTTP, INTERNET_DEFAULT_HTTP_PORT},
      {u"https", INTERNET_SCHEME_HTTPS, INTERNET_DEFAULT_HTTPS_PORT},
      {u"file", INTERNET_SCHEME_FILE, 0}};
  for (const KnownScheme& scheme : kSchemes) {
    if (scheme.name == ToLowerAscii(name)) return scheme;
  }
  return {name, INTERNET_SCHEME_UNKNOWN, 0};
}

// Removes the first `length` characters, or all, from `text` and gives them.
WStringView Take(WStringView& text, std::size_t length) {
  const WStringView taken = text.substr(0, length);
  text.remove_prefix(taken.size());
  return taken;
}

// scheme ":" [ "//" [ user "@" ] host [ ":" port ] ] path
struct Url {
  explicit Url(WStringView text) {
    const std::size_t colon =
        ToLowerAscii(text).find_first_not_of(u"abcdefghijklmnopqrstuvwxyz0123456789+-.");
    if (colon != 0 && colon != npos && text[colon] == ':') scheme = Take(text, colon);
    if (!scheme.empty() && text.starts_with(u"://")) {
      text.remove_prefix(3);
      WStringView authority = Take(text, text.find_first_of(u"/\\?#"));
      Take(authority, authority.rfind('@') + 1);
      const std::size_t endOfIpv6 = authority.starts_with('[') ? authority.find(']') : 0;
      host = Take(authority, authority.find(':', endOfIpv6));
      port = authority.substr(authority.empty() ? 0 : 1);
      path = text;
    }
  }

  WStringView scheme, host, port, path;
};

WString DecodeEscapes(WStringView text) {
  const std::string escaped = ToNarrow(text);
  std::string decoded;
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    const auto byte = escaped[i] == '%' ? FromHex(escaped.substr(i + 1, 2)) : std::nullopt;
    const bool isEscape = byte && !byte->empty() && byte->front() != 0;
    decoded += isEscape ? char(byte->front()) : escaped[i];
    i += isEscape ? 2 : 0;
  }
  return ToWide(decoded);
}

// RFC 3986, 5.2.4, for a path that is empty or starts with a separator of either kind.
WString RemoveDotSegments(WStringView path) {
  WString result;
  while (!path.empty()) {
    path.remove_prefix(1);
    const WStringView segment = Take(path, path.find_first_of(u"/\\"));
    const bool isDots = segment == u"." || segment == u"..";
    if (segment == u".." && !result.empty()) result.erase(result.rfind('/'));
    if (!isDots || path.empty()) result += '/';
    if (!isDots) result += segment;
  }
  return result.empty() ? u"/" : result;
}

// Without ICU_NO_ENCODE, Windows turns spaces and unsafe characters into escapes: the controls,
// and those that RFC 1738, 2.2 names unsafe, where the decoding has left them.
WString EncodeUnsafe(WStringView text) {
  constexpr WStringView kUnsafe = u" <>\"{}|^`";
  WString encoded;
  for (const WCHAR c : text) {
    if (c >= ' ' && c != 0x7F && kUnsafe.find(c) == npos) {
      encoded += c;
    } else {
      const std::string escape = '%' + ToHex(BytesOf(static_cast<BYTE>(c)));
      encoded.append(escape.begin(), escape.end());
    }
  }
  return encoded;
}

// The query and the fragment stay as they are.
WString Canonicalize(WStringView text) {
  WString canonical = DecodeEscapes(Take(text, text.find_first_of(u"?#")));
  const Url url(canonical);
  for (const WStringView part : {url.scheme, url.host}) {
    if (!part.empty()) ToLowerAscii(part).copy(&canonical[part.data() - canonical.data()], npos);
  }
  if (url.path.data() != nullptr) {
    const std::size_t end = std::min(url.path.find_first_of(u"?#"), url.path.size());
    canonical.replace(url.path.data() - canonical.data(), end,
                      RemoveDotSegments(url.path.substr(0, end)));
  }
  return EncodeUnsafe(canonical) += text;
}

INTERNET_PORT ParsePort(WStringView text) {
  const std::string digits = ToNarrow(text);
  const char* const end = digits.data() + digits.size();
  INTERNET_PORT port = 0;
  const std::from_chars_result parsed = std::from_chars(digits.data(), end, port);
  Require(parsed.ec == std::errc() && parsed.ptr == end, ERROR_INTERNET_INVALID_URL);
  return port;
}

void PointAt(WStringView part, LPWSTR& text, DWORD& length) {
  Require(text == nullptr, ERROR_NOT_SUPPORTED);
  if (length == 0) return;  // not asked for
  text = const_cast<LPWSTR>(part.data());
  length = Size(part);
}

}  // namespace
}  // namespace Dedidav::Platform

using namespace Dedidav;
using namespace Dedidav::Platform;

BOOL InternetCanonicalizeUrlW(LPCWSTR url, LPWSTR out, DWORD* length, DWORD flags) {
  return GuardApi([&] {
    Require(url != nullptr && *url != 0 && out != nullptr && length != nullptr,
            ERROR_INVALID_PARAMETER);
    Require(flags == (ICU_DECODE | ICU_BROWSER_MODE), ERROR_INVALID_FLAGS);
    const WString canonical = Canonicalize(url);
    const bool fits = canonical.size() < *length;
    *length = Size(canonical) + (fits ? 0 : 1);
    Require(fits, ERROR_INSUFFICIENT_BUFFER);
    std::copy_n(canonical.c_str(), canonical.size() + 1, out);
  });
}

BOOL InternetCrackUrlW(LPCWSTR text, DWORD length, DWORD flags, URL_COMPONENTSW* parts) {
  return GuardApi([&] {
    Require(
        text != nullptr && flags == 0 && parts != nullptr && parts->dwStructSize == sizeof *parts,
        ERROR_INVALID_PARAMETER);
    Require(parts->dwUserNameLength == 0 && parts->dwPasswordLength == 0 &&
                parts->dwUrlPathLength == 0 && parts->dwExtraInfoLength == 0,
            ERROR_NOT_SUPPORTED);
    const Url url(length == 0 ? WStringView(text) : WStringView(text, length));
    Require(!url.scheme.empty(), ERROR_INTERNET_UNRECOGNIZED_SCHEME);
    const KnownScheme scheme = LookUpScheme(url.scheme);
    parts->nScheme = scheme.number;
    parts->nPort = url.port.empty() ? scheme.port : ParsePort(url.port);
    PointAt(url.scheme, parts->lpszScheme, parts->dwSchemeLength);
    PointAt(url.host, parts->lpszHostName, parts->dwHostNameLength);
  });
}
