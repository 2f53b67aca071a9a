// How failures travel: as exceptions inside, as an HRESULT or the last error at every boundary.
#pragma once

#include <windows.h>

#include <exception>
#include <new>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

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

// The boundary of an operation that answers an HRESULT: an implementation method that answers the
// script layer, a C entry point or callback, a library's exported function, or a place through
// which no exception may pass (a destructor, a noexcept function, the top of a thread's work).
// Inside the logic, Attempt says "try, and go on without it".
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

// What an attempt gave: the value of its body, or the code of the failure that it went on without.
template <class T>
class Attempted {
 public:
  static Attempted Success(T value) {
    Attempted attempted;
    attempted.value_.emplace(std::move(value));
    return attempted;
  }
  static Attempted Failure(HRESULT code) noexcept {
    Attempted attempted;
    attempted.result_ = code;
    return attempted;
  }

  bool has_value() const noexcept { return value_.has_value(); }
  explicit operator bool() const noexcept { return has_value(); }
  T& operator*() & { return *value_; }
  const T& operator*() const& { return *value_; }
  T&& operator*() && { return *std::move(value_); }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  template <class U>
  T value_or(U&& otherwise) const& {
    return value_.value_or(std::forward<U>(otherwise));
  }
  template <class U>
  T value_or(U&& otherwise) && {
    return std::move(value_).value_or(std::forward<U>(otherwise));
  }

  // S_OK when it holds a value; never S_OK when it does not.
  HRESULT result() const noexcept { return result_; }

 private:
  Attempted() = default;

  std::optional<T> value_;
  HRESULT result_ = S_OK;
};

// The trace line of a failure that an attempt goes on without. Keeps the last error and `errno`.
void TraceDroppedFailure(HRESULT failure, const char* function, const char* file,
                         int line) noexcept;

// "Try, and go on without it", inside the logic between boundaries: the body's value, or the code
// of its failure, which is traced. The last error stays as the failure left it. A lack of memory
// is no failure of the attempt: it goes on up, so that no caller mistakes it for a missing value.
template <class Body>
auto Attempt(Body&& body, const char* function = __builtin_FUNCTION(),
             const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
  using Returned = decltype(body());
  static_assert(!std::is_reference_v<Returned>, "the body gives a value");
  using Value = std::conditional_t<std::is_void_v<Returned>, std::monostate, Returned>;
  try {
    if constexpr (std::is_void_v<Returned>) {
      body();
      return Attempted<Value>::Success(Value{});
    } else {
      return Attempted<Value>::Success(body());
    }
  } catch (const std::bad_alloc&) {
    throw;
  } catch (...) {
    const HRESULT failure = CurrentExceptionResult();
    TraceDroppedFailure(failure, function, file, line);
    return Attempted<Value>::Failure(failure);
  }
}

// The code of an attempt at `body`: S_OK when it did its work, else the failure that it went on
// without. When memory runs out, `onOutOfMemory` undoes what must not be left behind before the
// lack goes on up, as it does from Attempt.
template <class Body, class OnOutOfMemory>
HRESULT AttemptCode(Body&& body, OnOutOfMemory&& onOutOfMemory,
                    const char* function = __builtin_FUNCTION(),
                    const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
  try {
    return Attempt(std::forward<Body>(body), function, file, line).result();
  } catch (const std::bad_alloc&) {
    onOutOfMemory();
    throw;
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
