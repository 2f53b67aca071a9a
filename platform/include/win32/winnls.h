// Text conversion. Every ANSI code page is UTF-8 here.
#pragma once

#include <windef.h>

// Declares the conversions between UTF-8 and UTF-16.
constexpr UINT CP_ACP = 0;
constexpr UINT CP_THREAD_ACP = 3;
constexpr UINT CP_UTF8 = 65001;

constexpr DWORD MB_ERR_INVALID_CHARS = 0x08;

extern "C" {
// A `length` of -1 means that the text ends at its zero, which is then converted and counted too.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int length, LPWSTR out,
                        int capacity);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR text, int length, LPSTR out,
                        int capacity, LPCSTR defaultChar, BOOL* usedDefaultChar);
}
