// The installer's records of products and components, which the machine's registry holds here.
#pragma once

#include <windows.h>

enum INSTALLSTATE {
  INSTALLSTATE_MOREDATA = -3,
  INSTALLSTATE_INVALIDARG = -2,
  INSTALLSTATE_UNKNOWN = -1,
  INSTALLSTATE_ABSENT = 2,
  INSTALLSTATE_LOCAL = 3,
};

// A `size` goes in as the room in characters and comes back as the length without the terminator.
extern "C" {
UINT MsiGetProductInfoW(LPCWSTR product, LPCWSTR property, LPWSTR out, DWORD* size);
INSTALLSTATE MsiGetComponentPathW(LPCWSTR product, LPCWSTR component, LPWSTR out, DWORD* size);

// `product` has room for 39 characters.
UINT MsiEnumClientsW(LPCWSTR component, DWORD index, LPWSTR product);
}
