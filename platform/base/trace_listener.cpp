#include "base/trace_listener.h"

#include <atomic>

namespace Dedidav {
namespace {

std::atomic<TraceListener> g_listener = nullptr;

}  // namespace

void SetTraceListener(TraceListener listener) { g_listener = listener; }

void TraceFromBelow(UINT level, const std::string& text, const std::source_location& where) {
  if (const TraceListener listener = g_listener) listener(where, level, text);
}

}  // namespace Dedidav
