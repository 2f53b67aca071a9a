// Basic types, with the widths that they have on Windows.
#pragma once

#include <cstddef>
#include <cstdint>

#define WINAPI
#define CALLBACK

// A BOOL may hold any nonzero number for true, so test it against FALSE, not TRUE.
#define TRUE 1
#define FALSE 0

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using UINT = unsigned int;
using ULONG_PTR = std::uintptr_t;
using SIZE_T = std::size_t;
using HRESULT = LONG;

using WCHAR = char16_t;
using LPSTR = char*;
using LPCSTR = const char*;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;

using HANDLE = void*;
using HMODULE = struct ModuleTag*;
using HWND = struct WindowTag*;

// Counts the closing zero, which leaves 259 characters for the path.
constexpr int MAX_PATH = 260;

// 100-nanosecond steps since 1 January 1601.
struct FILETIME {
  // Join the halves as high << 32 | low; the struct is aligned for a DWORD only, so don't cast its
  // address to a 64-bit pointer.
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};
