// How the layers beneath the module write trace lines. Once the module's tracing has loaded it
// takes them as lines of its own, under its settings; before that, and without it, they are lost.
#pragma once

#include <string>

#include "base/text.h"

// TRACE_FROM_BELOW(kTraceError, "Cannot ...\n"). The text carries its own line end.
#define TRACE_FROM_BELOW(level, text) \
  ::Dedidav::TraceFromBelow({__PRETTY_FUNCTION__, __FILE__, __LINE__}, level, text)

namespace Dedidav {

// A line is written when its level is not above the one that is configured.
constexpr UINT kTraceError = 1;
constexpr UINT kTraceWarning = 2;
constexpr UINT kTraceDetail = 4;

// Where in the source a line comes from.
struct TraceSource {
  const char* function;
  const char* file;
  int line;
};

using TraceListener = void (*)(const TraceSource& source, UINT level, const std::string& text);

void SetTraceListener(TraceListener listener);

// Keeps the last error.
void TraceFromBelow(const TraceSource& source, UINT level, const std::string& text);

}  // namespace Dedidav
