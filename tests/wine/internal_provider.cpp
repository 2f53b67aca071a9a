// Stands in for the internal provider's entry library: it gives every certificate function of the
// system but one, which refuses with a code that the system's never gives.

#include <windows.h>

extern "C" void* WINAPI RefuseToOpenStore(LPCSTR, DWORD, ULONG_PTR, DWORD, const void*) {
  SetLastError(DWORD(NTE_PROVIDER_DLL_FAIL));
  return nullptr;
}
