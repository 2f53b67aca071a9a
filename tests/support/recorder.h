// For the libraries that stand in for outside products: they log their calls and fail when told to.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

#define ENTRY_POINT extern "C" __attribute__((visibility("default"))) int

namespace {

// Appends a line with the name and the arguments to the file $ZAVUZED_TEST_CALLS, and gives what
// the entry point is to answer: the number in the file of its name beside that one, or else 0.
template <class... Arguments>
int Record(const std::string& name, const Arguments&... arguments) {
  const char* const calls = std::getenv("ZAVUZED_TEST_CALLS");
  if (calls == nullptr) return 0;  // loaded outside a scenario
  const std::string path = calls;
  std::ofstream log(path, std::ios::app);
  log << name;
  ((log << '|' << arguments), ...);
  log << '\n';
  int answer = 0;
  std::ifstream(path + "." + name) >> answer;
  return answer;
}

}  // namespace
