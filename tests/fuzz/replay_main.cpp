// Runs a fuzz target once over each file that it is given, in builds without libFuzzer: so that the
// seeds and the cases that were found keep passing in every test run.
//
// Each input is held to bounds, as libFuzzer holds it with -timeout and -rss_limit_mb, so that work
// that grows out of all proportion to an input fails the test. The time is CPU time, which a loaded
// machine does not stretch; the bound leaves room for the sanitizer build, and is still far below
// what such faults cost.
#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/fuzz_input.h"

namespace {

constexpr double kMaxCpuSecondsPerInput = 10;
constexpr long kMaxResidentKilobytes = 1024L * 1024;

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
  for (int index = 1; index < count; ++index) {
    std::ifstream file(arguments[index], std::ios::binary);
    if (!file) {
      std::fprintf(stderr, "cannot read %s\n", arguments[index]);
      return 2;
    }
    const std::vector<char> input{std::istreambuf_iterator<char>(file), {}};
    const Usage before = UsageSoFar();
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    const Usage after = UsageSoFar();
    const double cpuSeconds = after.cpuSeconds - before.cpuSeconds;
    if (cpuSeconds > kMaxCpuSecondsPerInput || after.residentKilobytes > kMaxResidentKilobytes) {
      std::fprintf(stderr,
                   "%s took %.1f s of CPU and brought the peak to %ld MiB: over the bounds\n",
                   arguments[index], cpuSeconds, after.residentKilobytes / 1024);
      ++exceeded;
    }
  }
  std::printf("replayed %d inputs\n", count - 1);
  return exceeded == 0 ? 0 : 1;
}
