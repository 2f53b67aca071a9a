// The owner of one C handle.
#pragma once

#include <utility>

#include "base/error.h"

namespace Dedidav {

// `Close` takes the handle; 0 or null means "none". Closing leaves the last error as it was.
template <class T, auto Close>
class Handle {
 public:
  Handle() = default;
  explicit Handle(T value) : value_(value) {}
  Handle(Handle&& other) noexcept : value_(other.release()) {}
  Handle& operator=(Handle&& other) noexcept {
    reset(other.release());
    return *this;
  }
  ~Handle() { reset(); }

  T get() const { return value_; }
  T operator->() const { return value_; }
  explicit operator bool() const { return value_ != T{}; }

  // Where a call that opens a handle is to put it. Closes the one held.
  T* put() {
    reset();
    return &value_;
  }

  T release() { return std::exchange(value_, T{}); }

  void reset(T value = T{}) noexcept {
    if (const T old = std::exchange(value_, value)) {
      const LastErrorKeeper keeper;
      Close(old);
    }
  }

 private:
  T value_{};
};

namespace Closers {
inline void KernelObject(HANDLE object) { CloseHandle(object); }
}  // namespace Closers

// A file, a mutex or another object of the system's that CloseHandle lets go of.
using KernelHandle = Handle<HANDLE, Closers::KernelObject>;

}  // namespace Dedidav
