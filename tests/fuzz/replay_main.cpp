// Runs a fuzz target once over each file that it is given, in builds without libFuzzer: so that the
// seeds and the cases that were found keep passing in every test run.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/fuzz_input.h"

int main(int count, char** arguments) {
  for (int index = 1; index < count; ++index) {
    std::ifstream file(arguments[index], std::ios::binary);
    if (!file) {
      std::fprintf(stderr, "cannot read %s\n", arguments[index]);
      return 2;
    }
    const std::vector<char> input{std::istreambuf_iterator<char>(file), {}};
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
  }
  std::printf("replayed %d inputs\n", count - 1);
  return 0;
}
