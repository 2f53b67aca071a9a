/*
 * Keeps a sum of waiting time and a count of open calls for each thread. A NetworkWait adds its
 * lifetime to the sum, which NetworkTimeLeft takes from the limit.
 */
#include "base/network_budget.h"

namespace Dedidav {
namespace {

using Clock = std::chrono::steady_clock;

thread_local Clock::duration g_waited{};
thread_local int g_openCalls = 0;

}  // namespace

NetworkCall::NetworkCall() {
  // A nested call goes on with the outer one's sum.
  if (g_openCalls++ == 0) g_waited = Clock::duration::zero();
}

NetworkCall::~NetworkCall() { --g_openCalls; }

NetworkWait::NetworkWait() : start_(Clock::now()) {}

NetworkWait::~NetworkWait() {
  if (g_openCalls > 0) g_waited += Clock::now() - start_;
}

std::optional<std::chrono::milliseconds> NetworkTimeLeft() {
  if (g_openCalls == 0) return std::nullopt;
  const auto left = std::chrono::floor<std::chrono::milliseconds>(kNetworkTimePerCall - g_waited);
  return std::max(left, std::chrono::milliseconds::zero());
}

}  // namespace Dedidav
