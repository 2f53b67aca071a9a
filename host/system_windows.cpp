#include <windows.h>

#include <objbase.h>
#include <shellapi.h>

#include <memory>
#include <stdexcept>

#include "base/text.h"
#include "host/browser_functions.h"
#include "host/system.h"

namespace Dedidav::Host {
namespace {

template <class Function>
Function* EntryPoint(HMODULE module, const char* name) {
  const FARPROC address = GetProcAddress(module, name);
  if (address == nullptr) throw std::runtime_error(std::string("The module lacks ") + name);
  return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(address));
}

}  // namespace

// `argv` is in the ANSI code page, which has lost characters.
std::vector<std::string> CommandLine(int, char**) {
  int count = 0;
  const std::unique_ptr<LPWSTR[], decltype(&LocalFree)> wide(
      CommandLineToArgvW(GetCommandLineW(), &count), LocalFree);
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(ToNarrow(wide[i]));
  return arguments;
}

LoadedModule::LoadedModule() {
  // As on a browser's thread, on which the module creates the COM objects of COM mode.
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
    throw std::runtime_error("Cannot start COM");
  }
  const HMODULE module = LoadLibraryW(L"npzavuzed.dll");  // found in the program's folder
  if (module == nullptr) throw std::runtime_error("Cannot load npzavuzed.dll");
  shutdown_ = EntryPoint<NPError NP_CALL()>(module, "NP_Shutdown");
  functions_.size = sizeof functions_;
  if (EntryPoint<NPError NP_CALL(NPPluginFuncs*)>(module, "NP_GetEntryPoints")(&functions_) ||
      EntryPoint<NPError NP_CALL(NPNetscapeFuncs*)>(module, "NP_Initialize")(&BrowserFunctions())) {
    throw std::runtime_error("The module did not start");
  }
}

}  // namespace Dedidav::Host
