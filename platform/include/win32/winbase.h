// Basic system services.
#pragma once

#include <windef.h>

extern "C" {
DWORD GetLastError();
void SetLastError(DWORD error);
}
