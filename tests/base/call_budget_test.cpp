#include "base/call_budget.h"

#include <cstring>
#include <memory>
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

// A verdict is kept for the rest of its call only: the next call may see other stores and another
// clock. The cap bounds what a call holds, past it each question is asked anew.
TEST(CallBudget, VerdictsLastTheirCallUpToTheCap) {
  const Bytes key{1, 2, 3};
  KeepVerdict(Judged::kSignerChain, key, CERT_E_REVOKED);
  EXPECT_EQ(RecallVerdict(Judged::kSignerChain, key), std::nullopt);
  {
    const CallBudget outer;
    KeepVerdict(Judged::kSignerChain, key, CERT_E_REVOKED);
    {
      const CallBudget inner;
      EXPECT_EQ(RecallVerdict(Judged::kSignerChain, key), CERT_E_REVOKED);
      EXPECT_EQ(RecallVerdict(Judged::kSignerChain, {1, 2}), std::nullopt);
    }
    for (std::size_t i = 1; i <= kVerdictsPerCall; ++i) {
      Bytes other(sizeof i);
      std::memcpy(other.data(), &i, sizeof i);
      KeepVerdict(Judged::kSignerChain, other, static_cast<HRESULT>(i));
    }
    Bytes last(sizeof kVerdictsPerCall);
    std::memcpy(last.data(), &kVerdictsPerCall, sizeof kVerdictsPerCall);
    EXPECT_EQ(RecallVerdict(Judged::kSignerChain, last), std::nullopt);
    EXPECT_EQ(RecallVerdict(Judged::kSignerChain, key), CERT_E_REVOKED);
  }
  const CallBudget next;
  EXPECT_EQ(RecallVerdict(Judged::kSignerChain, key), std::nullopt);
}

// A hold answers for its very bytes only, not for a copy of them nor for a part, and what was kept
// in it goes with it.
TEST(CallBudget, AHoldServesItsOwnBytesWhileItLasts) {
  const Bytes message{1, 2, 3, 4};
  const Bytes copy{1, 2, 3, 4};
  const ByteView view(message);
  {
    const HeldInput outside(view);
    EXPECT_EQ(HeldSlot(view), nullptr);
  }
  const CallBudget call;
  std::weak_ptr<const void> decoded;
  {
    const HeldInput held(view);
    ASSERT_NE(HeldSlot(view), nullptr);
    EXPECT_EQ(HeldSlot(copy), nullptr);
    EXPECT_EQ(HeldSlot(view.first(3)), nullptr);
    auto kept = std::make_shared<const int>(7);
    decoded = kept;
    *HeldSlot(view) = std::move(kept);
    EXPECT_FALSE(decoded.expired());
  }
  EXPECT_TRUE(decoded.expired());
  EXPECT_EQ(HeldSlot(view), nullptr);
}

}  // namespace
}  // namespace Dedidav
