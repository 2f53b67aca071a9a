// Memory that one function hands out and its caller frees.

#include <cstdlib>

#include "base/error.h"

using namespace Dedidav;

HLOCAL LocalAlloc(UINT flags, SIZE_T size) {
  return GuardApi([&] {
    Require(flags == LMEM_FIXED, ERROR_INVALID_PARAMETER);
    void* const memory = std::malloc(size);
    Require(memory != nullptr, ERROR_NOT_ENOUGH_MEMORY);
    return memory;
  });
}

HLOCAL LocalFree(HLOCAL memory) {
  std::free(memory);
  return nullptr;
}
