#include "base/call_budget.h"

#include <thread>

#include "base/error.h"
#include "support/expect.h"

namespace Dedidav {
namespace {

constexpr std::uint64_t kHashedPerCall = kWorkPerCall / WeightOf(Work::kByteHashed);

HRESULT Charged(Work work, std::uint64_t count) {
  return Guard([&] { ChargeWork(work, count); });
}

// A nested call is part of the call that the browser was in: it must not get an allowance of its
// own, or a page would double it with each level that it nests.
TEST(CallBudget, TheOutermostCallOpensItAndThoseWithinShareIt) {
  EXPECT_EQ(WorkLeft(), std::nullopt);
  {
    const CallBudget outer;
    ChargeWork(Work::kByteHashed, 1000);
    {
      const CallBudget inner;
      EXPECT_EQ(WorkLeft(), kWorkPerCall - 1000);
      CreditRead(10);
      ChargeWork(Work::kPublicKeyOperation);
    }
    EXPECT_EQ(WorkLeft(),
              kWorkPerCall + 10 * kWorkPerByteRead - 1000 - WeightOf(Work::kPublicKeyOperation));
    std::thread([] { EXPECT_EQ(WorkLeft(), std::nullopt); }).join();
  }
  const CallBudget next;
  EXPECT_EQ(WorkLeft(), kWorkPerCall);
  EXPECT_EQ(WorkSoFar().charged, 0);
}

// Past the allowance the charge throws, and the call stays refused, so that a caller that takes
// the throw for a bad signature and goes on cannot spend more; a credit does not revive it.
TEST(CallBudget, PastTheAllowanceEveryChargeFailsWithTheQuotaError) {
  const CallBudget call;
  EXPECT_EQ(Charged(Work::kByteHashed, kHashedPerCall), S_OK);
  EXPECT_EQ(WorkLeft(), 0);
  EXPECT_EQ(Guard(RequireWithinWork), S_OK);
  EXPECT_EQ(Charged(Work::kByteHashed, 1), kWorkQuotaExceeded);
  CreditRead(std::size_t{1} << 20);
  EXPECT_EQ(Charged(Work::kByteHashed, 0), kWorkQuotaExceeded);
  EXPECT_EQ(Guard(RequireWithinWork), kWorkQuotaExceeded);
  EXPECT_EQ(WorkLeft(), 0);
  EXPECT_TRUE(WorkSoFar().exceeded);
}

// Work that is linear in what was read never meets the allowance, whatever its size; counts near
// the limit of the type saturate instead of wrapping round to a small charge.
TEST(CallBudget, CreditsCoverLinearWorkAndHugeCountsSaturate) {
  const CallBudget call;
  constexpr std::size_t kRead = std::size_t{1} << 32;
  CreditRead(kRead);
  for (const WorkWeight& weight : kWorkWeights) {
    if (weight.units < kWorkPerByteRead) {
      EXPECT_EQ(Charged(weight.work, kRead / 2), S_OK);
    }
  }
  EXPECT_EQ(WorkLeftFor(Work::kPublicKeyOperation, 3), 3);
  EXPECT_EQ(Charged(Work::kPublicKeyOperation, ~std::uint64_t{0}), kWorkQuotaExceeded);
  EXPECT_EQ(WorkLeftFor(Work::kXPathStep, 3), 0);
}

// Outside a call, the module's own work is not limited.
TEST(CallBudget, NothingIsChargedOutsideACall) {
  EXPECT_EQ(Charged(Work::kPublicKeyOperation, ~std::uint64_t{0}), S_OK);
  EXPECT_EQ(WorkLeftFor(Work::kXPathStep, 5), 5);
  EXPECT_EQ(Guard(RequireWithinWork), S_OK);
  EXPECT_EQ(WorkSoFar().allowed, 0);
}

}  // namespace
}  // namespace Dedidav
