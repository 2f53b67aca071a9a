// The numbers by which a GOST provider extends CryptoAPI. Windows' own headers lack them, so this
// file serves both systems.
#pragma once

#include <windows.h>

#include <wincrypt.h>

constexpr DWORD PROV_GOST_2001 = 75;      // GOST R 34.10-2001
constexpr DWORD PROV_GOST_2012_256 = 80;  // GOST R 34.10-2012, 256-bit
constexpr DWORD PROV_GOST_2012_512 = 81;  // GOST R 34.10-2012, 512-bit

// Hashes: GOST R 34.11
constexpr ALG_ID CALG_GOST_HASH_94 = 0x801E;
constexpr ALG_ID CALG_GOST_HASH_2012_256 = 0x8021;
constexpr ALG_ID CALG_GOST_HASH_2012_512 = 0x8022;

// Ciphers: GOST 28147-89 and the 64-bit and 128-bit ciphers of GOST R 34.12-2015
constexpr ALG_ID CALG_GOST_28147 = 0x661E;
constexpr ALG_ID CALG_GOST_2015_64 = 0x6630;
constexpr ALG_ID CALG_GOST_2015_128 = 0x6631;
