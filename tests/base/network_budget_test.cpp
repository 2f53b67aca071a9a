#include "base/network_budget.h"

#include <thread>

#include "support/expect.h"

namespace Dedidav {
namespace {

using std::chrono::milliseconds;

// A call that the browser makes while another waits must not get a budget of its own, or a page
// could wait a minute more with each call it nests.
TEST(NetworkBudget, TheOutermostCallOpensItAndThoseWithinShareIt) {
  EXPECT_EQ(NetworkTimeLeft(), std::nullopt);
  {
    const NetworkCall outer;
    const milliseconds spent{50};
    std::this_thread::sleep_for(spent);
    {
      const NetworkCall inner;
      EXPECT_LE(NetworkTimeLeft().value(), kNetworkTimePerCall - spent);
    }
    EXPECT_LE(NetworkTimeLeft().value(), kNetworkTimePerCall - spent);
    std::thread([] { EXPECT_EQ(NetworkTimeLeft(), std::nullopt); }).join();
  }
  EXPECT_EQ(NetworkTimeLeft(), std::nullopt);
  const NetworkCall next;
  EXPECT_NE(NetworkTimeLeft(), std::nullopt);
}

}  // namespace
}  // namespace Dedidav
