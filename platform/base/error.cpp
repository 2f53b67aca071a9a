#include "base/error.h"

#include <cerrno>

#include "base/text.h"
#include "base/trace_listener.h"

namespace Dedidav {

HRESULT LastErrorResult() {
  const DWORD error = GetLastError();
  return error == ERROR_SUCCESS ? E_FAIL : HRESULT_FROM_WIN32(error);
}

bool LastErrorIs(HRESULT code) { return LastErrorResult() == HRESULT_FROM_WIN32(code); }

void Throw(HRESULT code) { throw CAtlException(code); }

void ThrowLastError() { Throw(LastErrorResult()); }

HRESULT CurrentExceptionResult() noexcept {
  try {
    throw;
  } catch (const CAtlException& exception) {
    return exception.code();
  } catch (...) {
    return LastErrorResult();
  }
}

void SetLastErrorFromResult(HRESULT code) noexcept {
  // CryptoAPI sets these two as they are, although each wraps a Windows error.
  const bool staysWrapped = code == E_INVALIDARG || code == E_ACCESSDENIED;
  const bool unwrap = HRESULT_FACILITY(code) == FACILITY_WIN32 && !staysWrapped;
  SetLastError(unwrap ? HRESULT_CODE(code) : code);
}

void TraceDroppedFailure(HRESULT failure, const char* function, const char* file,
                         int line) noexcept {
  const LastErrorKeeper keeper;
  const int runtimeError = errno;
  try {
    TraceFromBelow({function, file, line}, kTraceDetail,
                   Format("Going on without a step that failed with 0x%08X.\n",
                          static_cast<unsigned>(failure)));
  } catch (...) {  // a line that cannot be made is lost, as lines are before tracing loads
  }
  errno = runtimeError;
}

}  // namespace Dedidav
