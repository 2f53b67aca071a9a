/*
 * Loads the module from the program's own installation folder and starts it by the Unix entry
 * points, where a single NP_Initialize call exchanges both function tables.
 */
#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>

#include "host/browser_functions.h"
#include "host/system.h"

namespace Dedidav::Host {
namespace {

void* Loaded(void* address) {
  if (address == nullptr) throw std::runtime_error(dlerror());
  return address;
}

}  // namespace

std::vector<std::string> CommandLine(int argc, char** argv) { return {argv + 1, argv + argc}; }

LoadedModule::LoadedModule() {
  // For "/opt/x/bin/zavuzed-host" this is "/opt/x", so the module lies in "lib" beside "bin".
  const auto folder = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
  void* const module = Loaded(dlopen((folder / "lib/libnpzavuzed.so").c_str(), RTLD_LAZY));
  using Initialize = NPError (*)(NPNetscapeFuncs*, NPPluginFuncs*);
  const auto initialize = reinterpret_cast<Initialize>(Loaded(dlsym(module, "NP_Initialize")));
  // Looked up before the start, so that a module without a shutdown function is not started.
  shutdown_ = reinterpret_cast<decltype(shutdown_)>(Loaded(dlsym(module, "NP_Shutdown")));
  functions_.size = sizeof functions_;
  if (initialize(&BrowserFunctions(), &functions_) != NPERR_NO_ERROR) {
    throw std::runtime_error("The module did not start");
  }
}

}  // namespace Dedidav::Host
