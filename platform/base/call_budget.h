// What one call of a page may cost: the one owner of its limits.
//
// The module runs on the browser's thread, so every call is bounded twice: in the time that it
// waits for servers (network_budget.h) and in the work that it does. Work is counted in units that
// do not depend on the machine, charged where it is done: in the primitives that every path goes
// through (the digest update, the public-key operation, the DER decoder, the canonical writer,
// the XPath evaluator, the path builder's candidates, the request). So a path that multiplies one
// of them, found or not yet found, meets the same bound, and the same input gets the same verdict
// on any machine.
//
// A call may do kWorkPerCall units, and kWorkPerByteRead more for each byte that it reads: its
// arguments, the stores it opens, the content its objects hold, what it fetches. A charge past that
// throws kWorkQuotaExceeded, and the call stays past it: each later charge throws too, and the
// boundary fails the call with that error even where a caller took the first throw for a refusal.
//
// Outside a call (the module's own threads, a test that calls the classes directly) nothing is
// charged and nothing is limited: a page reaches the module only through a call.
#pragma once

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace Dedidav {

// ERROR_NOT_ENOUGH_QUOTA as an HRESULT: the call has used its allowance of work.
constexpr auto kWorkQuotaExceeded = HRESULT(0x80070718);

enum class Work : std::uint8_t {
  kByteHashed,
  kByteCanonicalized,
  kDerByte,
  kXPathStep,
  kCandidate,
  kPublicKeyOperation,
  kRequest,
};

struct WorkWeight {
  Work work;
  std::uint64_t units;
  const char* reason;
};

// One unit is about the cost of hashing one byte. Each weight is that thing's cost in such units,
// rounded up to a power of two, so that the bound holds on the slowest algorithm of the kind.
constexpr std::array<WorkWeight, 7> kWorkWeights{{
    {Work::kByteHashed, 1, "the unit: one byte through a digest update"},
    {Work::kByteCanonicalized, 4,
     "a byte written by the canonical serializer, which walks the tree, sorts attributes and "
     "namespaces, and escapes text"},
    {Work::kDerByte, 4,
     "a byte that a DER decoder reads: OpenSSL's template decoder allocates and copies its "
     "structures as it goes; our reader is charged its headers and a fixed cost for each element"},
    {Work::kXPathStep, 8,
     "one operation of the XPath evaluator: a node visited, a node-set merged, a value compared"},
    {Work::kCandidate, 1 << 12,
     "a certificate, CRL or OCSP answer considered while a path is built or its revocation judged: "
     "its names compared, its extensions read, its place in the search kept"},
    {Work::kPublicKeyOperation, 1 << 16,
     "a signature made or verified, a key transported or agreed: a modular exponentiation or a "
     "scalar multiplication"},
    {Work::kRequest, 1 << 22,
     "a request to a server: a connection, its headers and a decoder for the answer; the waits "
     "themselves are bounded by the network budget"},
}};

static_assert(std::ranges::all_of(kWorkWeights, [](const WorkWeight& weight) {
  return &weight - kWorkWeights.data() == static_cast<std::ptrdiff_t>(weight.work);
}));

constexpr std::uint64_t WeightOf(Work work) {
  return kWorkWeights[static_cast<std::size_t>(work)].units;
}

// About half a second of work on a current processor: far more than the costliest genuine call
// of small input needs, and small enough that the browser is not seen to freeze.
constexpr std::uint64_t kWorkPerCall = std::uint64_t{1} << 28;

// For each byte read. Above every weight per byte, so that work that is linear in its input never
// meets the allowance, whatever its size.
constexpr std::uint64_t kWorkPerByteRead = 64;

// Opens the budget of this thread's call, unless one is open already: a call that the browser
// makes while another waits for it shares that one's budget of time and of work.
class CallBudget {
 public:
  CallBudget();
  ~CallBudget();
  CallBudget(const CallBudget&) = delete;
  CallBudget& operator=(const CallBudget&) = delete;
};

// Charges `count` things of `work` to the open call. Throws kWorkQuotaExceeded past its allowance.
void ChargeWork(Work work, std::uint64_t count = 1);

// Adds to the open call's allowance for `bytes` that it read.
void CreditRead(std::size_t bytes);

// The units that the open call may still spend, never less than zero; nothing outside a call.
std::optional<std::uint64_t> WorkLeft();

// How many `work` the open call may still do; as many as `otherwise` outside a call.
std::uint64_t WorkLeftFor(Work work, std::uint64_t otherwise);

// What the open call has spent, and been allowed; zeros outside a call.
struct WorkAccount {
  std::uint64_t charged = 0;
  std::uint64_t allowed = 0;
  bool exceeded = false;
};
WorkAccount WorkSoFar();

// Throws kWorkQuotaExceeded when the open call has gone past its allowance, whatever it did then.
void RequireWithinWork();

}  // namespace Dedidav
