// Conversions between records, their DER encodings and text.
#pragma once

#include <wincrypt/certificate.h>

constexpr DWORD CRYPT_STRING_BASE64HEADER = 0;
constexpr DWORD CRYPT_STRING_BASE64 = 1;
constexpr DWORD CRYPT_STRING_BINARY = 2;
constexpr DWORD CRYPT_STRING_BASE64REQUESTHEADER = 3;
constexpr DWORD CRYPT_STRING_HEX = 4;
constexpr DWORD CRYPT_STRING_HEXASCII = 5;
constexpr DWORD CRYPT_STRING_BASE64_ANY = 6;
constexpr DWORD CRYPT_STRING_ANY = 7;
constexpr DWORD CRYPT_STRING_HEX_ANY = 8;
constexpr DWORD CRYPT_STRING_BASE64X509CRLHEADER = 9;
constexpr DWORD CRYPT_STRING_HEXADDR = 10;
constexpr DWORD CRYPT_STRING_HEXASCIIADDR = 11;
constexpr DWORD CRYPT_STRING_HEXRAW = 12;
constexpr DWORD CRYPT_STRING_STRICT = 0x20000000;
constexpr DWORD CRYPT_STRING_NOCRLF = 0x40000000;
constexpr DWORD CRYPT_STRING_NOCR = 0x80000000;

extern "C" {
BOOL CryptStringToBinaryA(LPCSTR text, DWORD length, DWORD flags, BYTE* data, DWORD* size,
                          DWORD* skipped, DWORD* formatFound);
BOOL CryptStringToBinaryW(LPCWSTR text, DWORD length, DWORD flags, BYTE* data, DWORD* size,
                          DWORD* skipped, DWORD* formatFound);
BOOL CryptBinaryToStringA(const BYTE* data, DWORD size, DWORD flags, LPSTR text, DWORD* length);
BOOL CryptBinaryToStringW(const BYTE* data, DWORD size, DWORD flags, LPWSTR text, DWORD* length);

BOOL CryptEncodeObject(DWORD encoding, LPCSTR type, const void* record, BYTE* encoded, DWORD* size);
BOOL CryptDecodeObject(DWORD encoding, LPCSTR type, const BYTE* encoded, DWORD encodedSize,
                       DWORD flags, void* record, DWORD* size);
}
