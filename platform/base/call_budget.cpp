/*
 * Keeps one account per thread of the work and network waiting that the current call has used. The
 * outermost CallBudget resets the account and nested ones only deepen it, so they spend from the
 * same allowance. ChargeWork and CreditRead move the two sides of the work balance, and going over
 * it is remembered until the next outermost call.
 */
#include "base/call_budget.h"

#include <algorithm>
#include <limits>

#include "base/error.h"
#include "base/network_budget.h"

namespace Dedidav {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kUnbounded = std::numeric_limits<std::uint64_t>::max();

// The call that this thread is in: each call of the browser runs on its thread, and one that
// the browser makes while another waits (a nested call) is part of that one.
struct OpenCall {
  int depth = 0;
  Clock::duration waited{};
  std::uint64_t charged = 0;
  std::uint64_t allowed = 0;
  bool exceeded = false;
};

thread_local OpenCall g_call;

std::uint64_t SaturatingProduct(std::uint64_t a, std::uint64_t b) {
  // Dividing first detects the overflow without causing it. A product too large to represent
  // becomes the maximum instead of wrapping to a small charge.
  return b != 0 && a > kUnbounded / b ? kUnbounded : a * b;
}

std::uint64_t SaturatingSum(std::uint64_t a, std::uint64_t b) {
  return a > kUnbounded - b ? kUnbounded : a + b;
}

}  // namespace

CallBudget::CallBudget() {
  // The assignment replaces the whole record, so it must set the depth to 1 again after the
  // increment.
  if (g_call.depth++ == 0) g_call = {.depth = 1, .allowed = kWorkPerCall};
}

CallBudget::~CallBudget() { --g_call.depth; }

void ChargeWork(Work work, std::uint64_t count) {
  if (g_call.depth == 0) return;
  g_call.charged = SaturatingSum(g_call.charged, SaturatingProduct(count, WeightOf(work)));
  // The flag outlives the comparison: a later CreditRead may lift the allowance above the charge,
  // but the call stays failed.
  if (g_call.charged > g_call.allowed) g_call.exceeded = true;
  RequireWithinWork();
}

void CreditRead(std::size_t bytes) {
  if (g_call.depth == 0) return;
  g_call.allowed = SaturatingSum(g_call.allowed, SaturatingProduct(bytes, kWorkPerByteRead));
}

std::optional<std::uint64_t> WorkLeft() {
  if (g_call.depth == 0) return std::nullopt;
  // The subtraction cannot wrap, because a charge above the allowance has set the flag.
  return g_call.exceeded ? 0 : g_call.allowed - g_call.charged;
}

std::uint64_t WorkLeftFor(Work work, std::uint64_t otherwise) {
  const std::optional<std::uint64_t> left = WorkLeft();
  // With 100000 units left, one public-key operation of 65536 still fits.
  return left ? std::min(otherwise, *left / WeightOf(work)) : otherwise;
}

WorkAccount WorkSoFar() {
  if (g_call.depth == 0) return {};
  return {g_call.charged, g_call.allowed, g_call.exceeded};
}

void RequireWithinWork() {
  if (g_call.depth > 0 && g_call.exceeded) Throw(kWorkQuotaExceeded);
}

NetworkWait::NetworkWait() : start_(Clock::now()) {}

NetworkWait::~NetworkWait() {
  if (g_call.depth > 0) g_call.waited += Clock::now() - start_;
}

std::optional<std::chrono::milliseconds> NetworkTimeLeft() {
  if (g_call.depth == 0) return std::nullopt;
  // Rounding down never promises more time than is left; an overdrawn budget turns negative here
  // and is raised to zero below.
  const auto left =
      std::chrono::floor<std::chrono::milliseconds>(kNetworkTimePerCall - g_call.waited);
  return std::max(left, std::chrono::milliseconds::zero());
}

}  // namespace Dedidav
