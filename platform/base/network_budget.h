// The time that one call of a page may spend waiting for the network, in all.
//
// The browser's thread is frozen while a call waits, so however many servers a message or a page
// names, the waits of one call add up to at most kNetworkTimePerCall. What comes after that is not
// asked for at all. Only the waits count: a call that spends a minute on a PIN dialog still has
// its whole budget for the servers it asks afterwards. The budget is opened by the call's
// CallBudget (call_budget.h), with its work.
#pragma once

#include <chrono>
#include <optional>

#include "base/call_budget.h"

namespace Dedidav {

constexpr std::chrono::seconds kNetworkTimePerCall{60};

// Charges the open call, if any, for the time from its construction to its destruction: one
// exchange with a server.
class NetworkWait {
 public:
  NetworkWait();
  ~NetworkWait();
  NetworkWait(const NetworkWait&) = delete;
  NetworkWait& operator=(const NetworkWait&) = delete;

 private:
  std::chrono::steady_clock::time_point start_;
};

// What is left of the open call's budget, never less than zero; nothing outside a call.
std::optional<std::chrono::milliseconds> NetworkTimeLeft();

}  // namespace Dedidav
