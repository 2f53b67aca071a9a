#pragma once

#include "base/error.h"

namespace Dedidav::Platform {

// The boundary of a function that answers a Windows error and leaves the last error alone.
template <class Body>
LONG GuardStatus(Body&& body) noexcept {
  const LastErrorKeeper keeper;
  const HRESULT result = Guard(body);
  return HRESULT_FACILITY(result) == FACILITY_WIN32 ? HRESULT_CODE(result) : result;
}

}  // namespace Dedidav::Platform
