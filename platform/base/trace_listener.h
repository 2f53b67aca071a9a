// How the layers beneath the module write trace lines. Once the module's tracing has loaded it
// takes them as lines of its own, under its settings; before that, and without it, they are lost.
#pragma once

#include <source_location>
#include <string>

#include "base/text.h"

namespace Dedidav {

// A line is written when its level is not above the one that is configured.
constexpr UINT kTraceError = 1;
constexpr UINT kTraceWarning = 2;
constexpr UINT kTraceDetail = 4;

using TraceListener = void (*)(const std::source_location& where, UINT level,
                               const std::string& text);

void SetTraceListener(TraceListener listener);

// The text carries its own line end. Keeps the last error.
void TraceFromBelow(UINT level, const std::string& text,
                    const std::source_location& where = std::source_location::current());

}  // namespace Dedidav
