// Runs a fuzz target once over each file that it is given, in builds without libFuzzer: so that the
// seeds and the cases that were found keep passing in every test run.
//
// Each input is held to what one call of a page may cost in the optimised build: 2 s of CPU, with
// the process at no more than 256 MiB at its peak. So work or memory that grows out of proportion
// to an input fails the test long before it would freeze or exhaust a browser. The time is CPU
// time, which a loaded machine does not stretch. A sanitizer build runs unoptimised and keeps
// memory of its own (shadow memory, freed blocks held back), so there the bounds are scaled.
//
// Each input is also one call of a page for the module's allowance of work: what a target spends is
// reported in units for each byte of its input, so that the shape of the cost is seen and not only
// its time on this machine, and an input that goes past its allowance fails the replay. A hostile
// input is answered by that allowance only where it cannot be bounded further down.
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "base/call_budget.h"
#include "fuzz/fuzz_input.h"

namespace {

// ZAVUZED_SANITIZERS is the build's list of sanitizers. The factor leaves the costliest genuine
// input of that build room to spare, and is still far below what the faults that this catches cost.
constexpr double kSanitizerFactor = std::string_view(ZAVUZED_SANITIZERS).empty() ? 1 : 6;
constexpr double kMaxCpuSecondsPerInput = 2 * kSanitizerFactor;
constexpr long kMaxResidentKilobytes = long(256 * 1024 * kSanitizerFactor);

struct Usage {
  double cpuSeconds;
  long residentKilobytes;  // the highest so far
};

Usage UsageSoFar() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& time) {
    return double(time.tv_sec) + double(time.tv_usec) / 1e6;
  };
  return {seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_maxrss};
}

}  // namespace

int main(int count, char** arguments) {
  int exceeded = 0;
  double slowestSeconds = 0;
  std::string slowest = "none";
  for (int index = 1; index < count; ++index) {
    std::ifstream file(arguments[index], std::ios::binary);
    if (!file) {
      std::fprintf(stderr, "cannot read %s\n", arguments[index]);
      return 2;
    }
    const std::vector<char> input{std::istreambuf_iterator<char>(file), {}};
    const Usage before = UsageSoFar();
    Dedidav::WorkAccount work;
    {
      const Dedidav::CallBudget call;
      Dedidav::CreditRead(input.size());
      LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
      work = Dedidav::WorkSoFar();
    }
    const Usage after = UsageSoFar();
    std::printf("%s: %llu units of work, %.1f for each of its %zu bytes%s\n", arguments[index],
                static_cast<unsigned long long>(work.charged),
                double(work.charged) / double(std::max<std::size_t>(input.size(), 1)), input.size(),
                work.exceeded ? ": past its allowance" : "");
    if (work.exceeded) ++exceeded;
    const double cpuSeconds = after.cpuSeconds - before.cpuSeconds;
    if (cpuSeconds > slowestSeconds) {
      slowestSeconds = cpuSeconds;
      slowest = arguments[index];
    }
    if (cpuSeconds > kMaxCpuSecondsPerInput || after.residentKilobytes > kMaxResidentKilobytes) {
      std::fprintf(stderr,
                   "%s took %.2f s of CPU and brought the peak to %ld MiB: over the bounds of "
                   "%.0f s and %ld MiB\n",
                   arguments[index], cpuSeconds, after.residentKilobytes / 1024,
                   kMaxCpuSecondsPerInput, kMaxResidentKilobytes / 1024);
      ++exceeded;
    }
  }
  // How close the inputs come to the bounds, for whoever reads the test's output.
  std::printf("replayed %d inputs; the slowest, %s, took %.2f s of CPU; the peak was %ld MiB\n",
              count - 1, slowest.c_str(), slowestSeconds, UsageSoFar().residentKilobytes / 1024);
  return exceeded == 0 ? 0 : 1;
}
