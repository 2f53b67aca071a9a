#include "base/network_budget.h"

namespace Dedidav {
namespace {

using Clock = std::chrono::steady_clock;

thread_local std::optional<Clock::time_point> g_deadline;
thread_local int g_openCalls = 0;

}  // namespace

NetworkCall::NetworkCall() {
  if (g_openCalls++ == 0) g_deadline = Clock::now() + kNetworkTimePerCall;
}

NetworkCall::~NetworkCall() {
  if (--g_openCalls == 0) g_deadline.reset();
}

std::optional<std::chrono::milliseconds> NetworkTimeLeft() {
  if (!g_deadline) return std::nullopt;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*g_deadline - Clock::now());
  return std::max(left, std::chrono::milliseconds::zero());
}

}  // namespace Dedidav
