// The folders for application data, which are the machine's and the user's profile.
#pragma once

#include <windows.h>

constexpr int CSIDL_LOCAL_APPDATA = 28;
constexpr int CSIDL_COMMON_APPDATA = 35;

constexpr DWORD SHGFP_TYPE_CURRENT = 0;

extern "C" {
// `out` has room for MAX_PATH characters.
HRESULT SHGetFolderPathW(HWND owner, int folder, HANDLE user, DWORD flags, LPWSTR out);
int SHCreateDirectory(HWND owner, LPCWSTR path);
}
