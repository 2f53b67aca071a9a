/*
 * Passes trace lines to one atomic listener, read once per line so that it cannot become null
 * between test and call.
 */
#include "base/trace_listener.h"

#include <atomic>

namespace Dedidav {
namespace {

std::atomic<TraceListener> g_listener = nullptr;

}  // namespace

void SetTraceListener(TraceListener listener) { g_listener = listener; }

void TraceFromBelow(const TraceSource& source, UINT level, const std::string& text) {
  if (const TraceListener listener = g_listener) listener(source, level, text);
}

}  // namespace Dedidav
