// A lock that one thread of all the user's processes holds at a time.
#pragma once

#include <windows.h>

#include "base/handle.h"

namespace Dedidav {

// Held from construction to destruction, for a change that reads what other processes may write
// before it writes. Not recursive: a thread that takes a name twice waits for ever. A holder that
// was killed gives its lock up, having changed nothing by halves, since every write is whole.
class NamedLock {
 public:
  // `name` is that of a mutex, such as "Local\\Zavuzed.TrustedSites".
  explicit NamedLock(LPCWSTR name);
  NamedLock(const NamedLock&) = delete;
  NamedLock& operator=(const NamedLock&) = delete;
  ~NamedLock();

 private:
  KernelHandle mutex_;
};

}  // namespace Dedidav
