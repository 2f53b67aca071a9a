// How failures travel: as exceptions inside, as an HRESULT or the last error at every boundary.
#pragma once

#include <windows.h>

#include <exception>
#include <type_traits>

namespace Dedidav {

// What an operation on an object that holds nothing yet fails with.
constexpr auto kInvalidState = HRESULT(0x8007139F);

// The one exception type. Its code is an HRESULT or a plain, positive Windows error; never 0.
class CAtlException : public std::exception {
 public:
  explicit CAtlException(HRESULT code) : code_(code == S_OK ? E_FAIL : code) {}
  HRESULT code() const { return code_; }
  const char* what() const noexcept override { return "a call failed with an error code"; }

 private:
  HRESULT code_;
};

// The thread's last error as an HRESULT. A call that failed without saying why gives E_FAIL.
HRESULT LastErrorResult();

// Whether the last error is `code`, in either of its forms (Windows error or HRESULT).
bool LastErrorIs(HRESULT code);

[[noreturn]] void Throw(HRESULT code);
[[noreturn]] void ThrowLastError();

inline void Require(bool condition, HRESULT otherwise) {
  if (!condition) Throw(otherwise);
}

// For calls that answer FALSE, 0 or null and leave the reason in the last error.
template <class T>
T Check(T result) {
  if (!result) ThrowLastError();
  return result;
}

// For calls that answer an HRESULT. Some failures are positive, so any result but 0 is one.
inline void CheckHr(HRESULT result) { Require(result == S_OK, result); }

// For calls that answer a Windows error, as the registry's do.
inline void CheckStatus(DWORD status) { CheckHr(HRESULT_FROM_WIN32(status)); }

// The code of the exception that is being handled.
HRESULT CurrentExceptionResult() noexcept;

// Makes `code` the last error in the form that Windows uses for it.
void SetLastErrorFromResult(HRESULT code) noexcept;

// The boundary of an operation that answers an HRESULT.
template <class Body>
HRESULT Guard(Body&& body) noexcept {
  static_assert(std::is_void_v<decltype(body())>, "the body reports failure by throwing");
  try {
    body();
    return S_OK;
  } catch (...) {
    return CurrentExceptionResult();
  }
}

// The boundary of a function in the style of Win32. It answers what the body returns (TRUE when
// that is nothing); on failure it answers 0, null or FALSE and sets the last error.
template <class Body>
auto GuardApi(Body&& body) noexcept {
  using Returned = decltype(body());
  using Result = std::conditional_t<std::is_void_v<Returned>, BOOL, Returned>;
  try {
    if constexpr (std::is_void_v<Returned>) {
      body();
      return Result{TRUE};
    } else {
      return body();
    }
  } catch (...) {
    SetLastErrorFromResult(CurrentExceptionResult());
    return Result{};
  }
}

// Restores the last error at the end of a scope whose calls must not disturb it.
class LastErrorKeeper {
 public:
  LastErrorKeeper() = default;
  LastErrorKeeper(const LastErrorKeeper&) = delete;
  LastErrorKeeper& operator=(const LastErrorKeeper&) = delete;
  ~LastErrorKeeper() { SetLastError(error_); }

 private:
  DWORD error_ = GetLastError();
};

}  // namespace Dedidav
