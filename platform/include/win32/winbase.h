// Basic system services.
#pragma once

#include <windef.h>

// Message texts
constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x0200;
constexpr DWORD FORMAT_MESSAGE_FROM_HMODULE = 0x0800;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x1000;

// Memory
using HLOCAL = void*;
constexpr UINT LMEM_FIXED = 0;

// Modules
using FARPROC = std::intptr_t (*)();
constexpr DWORD LOAD_WITH_ALTERED_SEARCH_PATH = 0x8;
constexpr DWORD LOAD_LIBRARY_SEARCH_SYSTEM32 = 0x800;
constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT = 0x2;
constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS = 0x4;

// An ordinal in place of a function's name. Our libraries export ordinal N as "OrdinalN".
#define MAKEINTRESOURCEA(number) (reinterpret_cast<LPSTR>(ULONG_PTR{WORD(number)}))
#define IS_INTRESOURCE(name) (reinterpret_cast<ULONG_PTR>(name) >> 16 == 0)

// No message box about a library that cannot be loaded. This layer never shows one.
constexpr UINT SEM_FAILCRITICALERRORS = 0x0001;
constexpr UINT SEM_NOOPENFILEERRORBOX = 0x8000;

// Files. Their paths, like those of modules, may have either kind of slash.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(-1))
constexpr DWORD FILE_APPEND_DATA = 0x4;
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

// The event log
constexpr WORD EVENTLOG_ERROR_TYPE = 1;

// Waiting. A mutex has a name, and is the user's, in every process of the user's.
constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_ABANDONED = 0x80;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

extern "C" {
DWORD GetLastError();
void SetLastError(DWORD error);
DWORD FormatMessageW(DWORD flags, const void* source, DWORD code, DWORD language, LPWSTR out,
                     DWORD capacity, void* arguments);

HLOCAL LocalAlloc(UINT flags, SIZE_T size);
HLOCAL LocalFree(HLOCAL memory);

HMODULE GetModuleHandleW(LPCWSTR name);
BOOL GetModuleHandleExW(DWORD flags, LPCWSTR address, HMODULE* module);
DWORD GetModuleFileNameW(HMODULE module, LPWSTR out, DWORD capacity);
HMODULE LoadLibraryW(LPCWSTR path);
HMODULE LoadLibraryExW(LPCWSTR path, HANDLE reserved, DWORD flags);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
BOOL FreeLibrary(HMODULE module);
UINT SetErrorMode(UINT mode);

HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD sharing, void* security, DWORD disposition,
                   DWORD attributes, HANDLE model);
BOOL WriteFile(HANDLE file, const void* data, DWORD size, DWORD* written, void* overlapped);
BOOL CloseHandle(HANDLE object);
DWORD GetFileAttributesW(LPCWSTR path);
DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR fallback, LPWSTR out,
                               DWORD capacity, LPCWSTR path);

HANDLE CreateMutexW(void* security, BOOL initialOwner, LPCWSTR name);
DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);
BOOL ReleaseMutex(HANDLE mutex);

DWORD GetCurrentProcessId();
DWORD GetCurrentThreadId();
BOOL GetUserNameW(LPWSTR out, DWORD* size);
void GetLocalTime(SYSTEMTIME* time);

HANDLE RegisterEventSourceW(LPCWSTR server, LPCWSTR source);
BOOL ReportEventW(HANDLE source, WORD type, WORD category, DWORD event, void* user, WORD count,
                  DWORD dataSize, LPCWSTR* texts, void* data);
BOOL DeregisterEventSource(HANDLE source);

// Writes to the standard error stream.
void OutputDebugStringA(LPCSTR text);
}
