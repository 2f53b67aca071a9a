// Data protection.
#pragma once

#include <wincrypt/types.h>

struct CRYPTPROTECT_PROMPTSTRUCT;

// What these hand out is freed with LocalFree.
extern "C" {
BOOL CryptProtectData(DATA_BLOB* clear, LPCWSTR description, DATA_BLOB* entropy, void* reserved,
                      CRYPTPROTECT_PROMPTSTRUCT* prompt, DWORD flags, DATA_BLOB* sealed);
BOOL CryptUnprotectData(DATA_BLOB* sealed, LPWSTR* description, DATA_BLOB* entropy, void* reserved,
                        CRYPTPROTECT_PROMPTSTRUCT* prompt, DWORD flags, DATA_BLOB* clear);
}
