#include "support/named_lock.h"

namespace Dedidav {

NamedLock::NamedLock(LPCWSTR name) : mutex_(Check(CreateMutexW(nullptr, FALSE, name))) {
  const DWORD waited = WaitForSingleObject(mutex_.get(), INFINITE);
  if (waited == WAIT_FAILED) ThrowLastError();
  // Abandoned by a holder that ended without letting go: what it wrote is whole all the same.
  Require(waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED, E_FAIL);
}

NamedLock::~NamedLock() {
  const LastErrorKeeper keeper;
  ReleaseMutex(mutex_.get());
}

}  // namespace Dedidav
