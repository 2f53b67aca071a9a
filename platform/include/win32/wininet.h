// Taking URLs apart.
#pragma once

#include <windows.h>

// Declares the flags, scheme numbers, default ports and record with which a URL is canonicalized
// or split into its parts.
constexpr DWORD ICU_BROWSER_MODE = 0x02000000;
constexpr DWORD ICU_DECODE = 0x10000000;

enum INTERNET_SCHEME : int {
  INTERNET_SCHEME_UNKNOWN = -1,
  INTERNET_SCHEME_FTP = 1,
  INTERNET_SCHEME_HTTP = 3,
  INTERNET_SCHEME_HTTPS = 4,
  INTERNET_SCHEME_FILE = 5,
};

using INTERNET_PORT = WORD;
constexpr INTERNET_PORT INTERNET_DEFAULT_FTP_PORT = 21;
constexpr INTERNET_PORT INTERNET_DEFAULT_HTTP_PORT = 80;
constexpr INTERNET_PORT INTERNET_DEFAULT_HTTPS_PORT = 443;

struct URL_COMPONENTSW {
  DWORD dwStructSize;
  LPWSTR lpszScheme;
  DWORD dwSchemeLength;
  INTERNET_SCHEME nScheme;
  LPWSTR lpszHostName;
  DWORD dwHostNameLength;
  INTERNET_PORT nPort;
  LPWSTR lpszUserName;
  DWORD dwUserNameLength;
  LPWSTR lpszPassword;
  DWORD dwPasswordLength;
  LPWSTR lpszUrlPath;
  DWORD dwUrlPathLength;
  LPWSTR lpszExtraInfo;
  DWORD dwExtraInfoLength;
};

extern "C" {
// Supports ICU_DECODE | ICU_BROWSER_MODE.
BOOL InternetCanonicalizeUrlW(LPCWSTR url, LPWSTR out, DWORD* length, DWORD flags);

// Gives the scheme, the host and the port; the two texts as pointers into `url`.
BOOL InternetCrackUrlW(LPCWSTR url, DWORD length, DWORD flags, URL_COMPONENTSW* parts);
}
