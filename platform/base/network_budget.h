// The time that one call of a page may spend waiting for the network, in all.
//
// The browser's thread is frozen while a call waits, so however many servers a message or a page
// names, the waits of one call add up to at most kNetworkTimePerCall. What comes after that is not
// asked for at all. Only the waits count: a call that spends a minute on a PIN dialog still has
// its whole budget for the servers it asks afterwards.
#pragma once

#include <chrono>
#include <optional>

namespace Dedidav {

constexpr std::chrono::seconds kNetworkTimePerCall{60};

// Opens the budget of this thread's call, unless one is open already: a call that the browser
// makes while another waits for it shares that one's budget.
class NetworkCall {
 public:
  NetworkCall();
  ~NetworkCall();
  NetworkCall(const NetworkCall&) = delete;
  NetworkCall& operator=(const NetworkCall&) = delete;
};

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
