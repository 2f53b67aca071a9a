#include "base/network_budget.h"

#include <thread>

#include "support/expect.h"

namespace Dedidav {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kWaited{50};

void WaitForTheNetwork() {
  const NetworkWait wait;
  std::this_thread::sleep_for(kWaited);
}

// A call that the browser makes while another waits must not get a budget of its own, or a page
// could wait a minute more with each call it nests.
TEST(NetworkBudget, TheOutermostCallOpensItAndThoseWithinShareIt) {
  EXPECT_EQ(NetworkTimeLeft(), std::nullopt);
  {
    const CallBudget outer;
    WaitForTheNetwork();
    {
      const CallBudget inner;
      EXPECT_LE(NetworkTimeLeft().value(), kNetworkTimePerCall - kWaited);
      WaitForTheNetwork();
    }
    EXPECT_LE(NetworkTimeLeft().value(), kNetworkTimePerCall - 2 * kWaited);
    std::thread([] { EXPECT_EQ(NetworkTimeLeft(), std::nullopt); }).join();
  }
  EXPECT_EQ(NetworkTimeLeft(), std::nullopt);
  const CallBudget next;
  EXPECT_EQ(NetworkTimeLeft(), kNetworkTimePerCall);
}

// A PIN dialog or a long computation is no wait for a server.
TEST(NetworkBudget, OnlyTheWaitsCount) {
  const CallBudget call;
  std::this_thread::sleep_for(kWaited);
  EXPECT_EQ(NetworkTimeLeft(), kNetworkTimePerCall);
  WaitForTheNetwork();
  EXPECT_LE(NetworkTimeLeft().value(), kNetworkTimePerCall - kWaited);
}

}  // namespace
}  // namespace Dedidav
