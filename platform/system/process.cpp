// The process, its threads and its clock.

#include <windows.h>

#include <nt_version.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "base/file_time.h"
#include "base/process.h"

// The stack grows downwards, so its base is the end of the area: the lowest address plus the size.
// Null when the thread's attributes cannot be read.
const void* Dedidav::CurrentStackBase() {
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return nullptr;
  void* lowest = nullptr;
  std::size_t size = 0;
  pthread_attr_getstack(&attributes, &lowest, &size);
  pthread_attr_destroy(&attributes);
  return static_cast<const char*>(lowest) + size;
}

DWORD GetCurrentProcessId() { return getpid(); }

DWORD GetCurrentThreadId() { return gettid(); }

void GetLocalTime(SYSTEMTIME* time) {
  const Dedidav::TimePoint now = Dedidav::CurrentTime();
  // Rounds down, also before 1970, where a cast would round towards zero.
  const std::time_t seconds = floor<std::chrono::seconds>(now).time_since_epoch().count();
  std::tm local{};
  localtime_r(&seconds, &local);
  *time = Dedidav::ToSystemTime(now + std::chrono::seconds(local.tm_gmtoff));
}

void OutputDebugStringA(LPCSTR text) { std::fputs(text, stderr); }

// The version whose interfaces this layer follows.
void RtlGetNtVersionNumbers(DWORD* major, DWORD* minor, DWORD* build) {
  // Each pointer may be null, for a caller that wants only part of the version; together they say
  // 6.1, build 0.
  if (major != nullptr) *major = 6;
  if (minor != nullptr) *minor = 1;
  if (build != nullptr) *build = 0;
}
