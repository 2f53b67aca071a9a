// Named mutexes, as far as the module takes them: held by one handle at a time, in this process or
// another of the user's, and forever waited for. Each is a lock on a file of the user's profile,
// which the system lets go of when its holder is killed; its handle is that of the open file, so
// CloseHandle lets go of it too.

#include <windows.h>

#include <sys/file.h>

#include "system/profile.h"

using namespace Dedidav;
using namespace Dedidav::Platform;

HANDLE CreateMutexW(void* security, BOOL initialOwner, LPCWSTR name) {
  return GuardApi([&]() -> HANDLE {
    Require(security == nullptr && !initialOwner && name != nullptr && *name != 0,
            ERROR_INVALID_PARAMETER);
    const std::string file = ".lock-" + FileNameFor(ToNarrow(name));
    return new Descriptor(OpenLockFile(ProfileFolder(Scope::kUser), file));
  });
}

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds) {
  const BOOL held = GuardApi([&] {
    Require(milliseconds == INFINITE, ERROR_INVALID_PARAMETER);
    CheckErrno(TEMP_FAILURE_RETRY(flock(DescriptorOf(object).get(), LOCK_EX)));
  });
  return held ? WAIT_OBJECT_0 : WAIT_FAILED;
}

BOOL ReleaseMutex(HANDLE mutex) {
  return GuardApi([&] { CheckErrno(flock(DescriptorOf(mutex).get(), LOCK_UN)); });
}
