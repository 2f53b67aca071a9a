// Key storage providers, the successors of CryptoAPI's providers.
#pragma once

#include <windows.h>

using NCRYPT_KEY_HANDLE = ULONG_PTR;

extern "C" {
BOOL NCryptIsKeyHandle(NCRYPT_KEY_HANDLE handle);
}
