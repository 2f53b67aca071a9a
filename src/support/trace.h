// Trace lines. Which of them are written, and where, is up to the administrator (docs/settings.md).
#pragma once

#include <windows.h>

#include <string>

#include "base/text.h"
#include "base/trace_listener.h"

// TRACE(kTraceWarning, "Check cont name %s.\n", name.c_str()). The text carries its own line end.
#define TRACE(level, ...)                                                                    \
  ::Dedidav::TraceMessage(::Dedidav::TraceLocation(__PRETTY_FUNCTION__, __FILE__, __LINE__), \
                          ::Dedidav::g_traceGeneral, level, __VA_ARGS__)

namespace Dedidav {

// A group of lines that is switched on and off together.
class TraceCategory {
 public:
  explicit TraceCategory(LPCWSTR name) noexcept;

  // The number of its record in the settings store; 0 when it has none.
  DWORD value() const { return value_; }

 private:
  DWORD value_ = 0;
};

extern const TraceCategory g_traceGeneral;

// The place in the source that a line comes from.
class TraceLocation {
 public:
  TraceLocation(const char* function, const char* file, int line)
      : function_(function), file_(file), line_(line) {}

  // "{thread:stack} /function/ file"
  std::string FormatLabel() const;
  int line() const { return line_; }

 private:
  const char* function_;
  const char* file_;
  int line_;
};

// Any thread may call it. The last error and `errno` stay as they were.
void TraceMessage(const TraceLocation& location, const TraceCategory& category, UINT level,
                  const char* format, ...) noexcept PRINTF_FORMAT(4, 5);

}  // namespace Dedidav
