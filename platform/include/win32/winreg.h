// The registry. It has one view, and the two roots below.
#pragma once

#include <windef.h>

using HKEY = struct KeyTag*;
using REGSAM = DWORD;
using LSTATUS = LONG;

// The cast to LONG makes the number negative, so widening extends its sign: with 64-bit pointers
// the handle is 0xFFFFFFFF80000001, not 0x80000001.
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(std::intptr_t{LONG(0x80000001)}))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(std::intptr_t{LONG(0x80000002)}))

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WRITE = 0x20006;
// Contains KEY_QUERY_VALUE and KEY_ENUMERATE_SUB_KEYS, and shares the bit 0x20000 with KEY_WRITE.
// To learn whether writing was asked for, test KEY_SET_VALUE, not a nonzero overlap with
// KEY_WRITE.
constexpr REGSAM KEY_READ = 0x20019;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

extern "C" {
LSTATUS RegOpenKeyExW(HKEY parent, LPCWSTR path, DWORD options, REGSAM access, HKEY* key);
LSTATUS RegCreateKeyExW(HKEY parent, LPCWSTR path, DWORD reserved, LPWSTR keyClass, DWORD options,
                        REGSAM access, void* security, HKEY* key, DWORD* disposition);
LSTATUS RegCloseKey(HKEY key);
LSTATUS RegQueryValueExW(HKEY key, LPCWSTR name, DWORD* reserved, DWORD* type, BYTE* data,
                         DWORD* size);
// `nameLength` counts characters and `size` counts bytes. Both are overwritten by the call, so set
// them again before each index.
LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR name, DWORD* nameLength, DWORD* reserved,
                      DWORD* type, BYTE* data, DWORD* size);
LSTATUS RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data,
                       DWORD size);
}
