// The smart-card resource manager. Its functions are found by name in "Winscard.dll".
#pragma once

#include <windows.h>

using SCARDCONTEXT = ULONG_PTR;

constexpr DWORD SCARD_SCOPE_SYSTEM = 2;
constexpr LONG SCARD_S_SUCCESS = 0;

extern "C" {
LONG SCardEstablishContext(DWORD scope, const void* reserved1, const void* reserved2,
                           SCARDCONTEXT* context);
LONG SCardReleaseContext(SCARDCONTEXT context);
LONG SCardListReadersA(SCARDCONTEXT context, LPCSTR groups, LPSTR readers, DWORD* length);
}
