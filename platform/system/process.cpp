// The process, its threads and its clock.

#include <windows.h>

#include <nt_version.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "base/file_time.h"

DWORD GetCurrentProcessId() { return getpid(); }

DWORD GetCurrentThreadId() { return gettid(); }

void GetLocalTime(SYSTEMTIME* time) {
  const Dedidav::TimePoint now = Dedidav::CurrentTime();
  const std::time_t seconds = floor<std::chrono::seconds>(now).time_since_epoch().count();
  std::tm local{};
  localtime_r(&seconds, &local);
  *time = Dedidav::ToSystemTime(now + std::chrono::seconds(local.tm_gmtoff));
}

void OutputDebugStringA(LPCSTR text) { std::fputs(text, stderr); }

// The version whose interfaces this layer follows.
void RtlGetNtVersionNumbers(DWORD* major, DWORD* minor, DWORD* build) {
  if (major != nullptr) *major = 6;
  if (minor != nullptr) *minor = 1;
  if (build != nullptr) *build = 0;
}
