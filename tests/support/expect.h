#pragma once

#include <gtest/gtest.h>

#include "base/error.h"

// The statement throws exactly this code.
#define EXPECT_FAILS(code, ...) \
  EXPECT_EQ(::Dedidav::Guard([&] { (void)(__VA_ARGS__); }), HRESULT(code))

// The call answers FALSE, 0 or null, and leaves exactly this last error.
#define EXPECT_LAST_ERROR(code, ...)        \
  do {                                      \
    SetLastError(ERROR_SUCCESS);            \
    EXPECT_FALSE(__VA_ARGS__);              \
    EXPECT_EQ(GetLastError(), DWORD(code)); \
  } while (false)
