// What the host does differently on each system.
#pragma once

#include <npapi.h>

#include <string>
#include <vector>

namespace Dedidav::Host {

// The arguments after the program's name, in UTF-8.
std::vector<std::string> CommandLine(int argc, char** argv);

// The module that was built with this program, loaded and initialised as a browser of this system
// does it. Throws std::runtime_error.
class LoadedModule {
 public:
  LoadedModule();
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;
  ~LoadedModule() { shutdown_(); }

  const NPPluginFuncs& functions() const { return functions_; }

 private:
  NPPluginFuncs functions_{};
  NPError(NP_CALL* shutdown_)();
};

}  // namespace Dedidav::Host
