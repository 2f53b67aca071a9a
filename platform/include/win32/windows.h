// The part of Win32 that the module and its companion libraries use, for systems that lack it.
#pragma once

#include <winbase.h>
#include <windef.h>
#include <winerror.h>
#include <winnls.h>
#include <winreg.h>
#include <winuser.h>
