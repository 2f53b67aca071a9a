// A function that Windows exports from ntdll.dll and declares in no header.
#pragma once

#include <windows.h>

extern "C" void WINAPI RtlGetNtVersionNumbers(DWORD* major, DWORD* minor, DWORD* build);
