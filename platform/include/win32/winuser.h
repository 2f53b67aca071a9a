// Message boxes, which the user's pinentry program shows.
#pragma once

#include <windef.h>

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_TYPEMASK = 0xF;

// How a box looks and where it stands is up to pinentry.
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_SETFOREGROUND = 0x10000;
constexpr UINT MB_TOPMOST = 0x40000;

constexpr int IDOK = 1;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

extern "C" {
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style);
}
