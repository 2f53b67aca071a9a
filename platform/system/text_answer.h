#pragma once

#include "base/bytes.h"
#include "base/text.h"

namespace Dedidav::Platform {

// Puts as much of the text as fits into a caller's buffer, and a terminator. True when all of it
// did.
inline bool PutText(WStringView text, LPWSTR out, DWORD capacity) {
  if (out == nullptr || capacity == 0) return false;
  out[text.copy(out, capacity - 1)] = 0;
  return text.size() < capacity;
}

}  // namespace Dedidav::Platform
