// The certificate functions are bound when the first of them is called. If the internal provider's
// entry library is loaded by then, it serves all of them in place of the system's crypt32.dll.

#include <windows.h>

#include <delayimp.h>

#include <string>
#include <string_view>

#include "build_settings.h"
#include "support/installation.h"
#include "support/module.h"

namespace Dedidav {
namespace {

constexpr const char* kCspLibrary = "nvcsp2.dll";

// Cleared for good once the provider's library has been seen in the process.
bool g_cspRedirectPending = true;

bool IsCertificateLibrary(std::string_view name) {
  return lstrcmpiA(std::string(name).c_str(), "crypt32") == 0 ||
         lstrcmpiA(std::string(name).c_str(), "crypt32.dll") == 0;
}

// Where the installer put a library of ours: a full path, a folder for the empty name, or empty.
std::string GetInstalledDllPath(std::string_view name) {
  const std::string file(name);
  LPCWSTR component = nullptr;
  if (file.empty() || lstrcmpiA(file.c_str(), "nvcloud.dll") == 0)
    component = kCloudClientComponent;
  if (lstrcmpiA(file.c_str(), "nvcsp1.dll") == 0) component = kCsp1Component;
  if (lstrcmpiA(file.c_str(), kCspLibrary) == 0) component = kCsp2Component;
  if (component == nullptr) return {};
  const std::optional<WString> path = InstalledPath(kProductCode, component);
  if (!path) {
    // The text names the cloud client whatever was asked for, as administrators know it.
    MessageBoxW(nullptr,
                WIDE("Error occured while trying to get nvcloud.dll installation path.\n"
                     "Maybe Zavuzed was not correctly installed."),
                WIDE("Zavuzed"), MB_ICONERROR);
    return {};
  }
  const std::string found = ToNarrow(*path, CP_ACP);
  return file.empty() ? found.substr(0, found.rfind('\\') + 1) : found;
}

HMODULE LoadBesideModule() {
  char path[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameA(PluginModule(), path, std::size(path));
  if (length == 0 || length > MAX_PATH) return nullptr;
  std::string library(path, length);
  library.resize(library.rfind('\\') + 1);  // nothing when it has no folder
  library += kCspLibrary;
  return LoadLibraryExA(library.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

FARPROC WINAPI DelayLoadNotifyHook(unsigned notification, PDelayLoadInfo info) {
  const DWORD lastError = GetLastError();
  if (g_cspRedirectPending) {
    if (GetModuleHandleA(kCspLibrary) == nullptr) {
      SetLastError(lastError);
      return nullptr;
    }
    g_cspRedirectPending = false;
  }
  if (notification != dliNotePreLoadLibrary || !IsCertificateLibrary(info->szDll)) return nullptr;
  // Should our load fail, the routine loads this name itself, and so finds the one in the process.
  info->szDll = kCspLibrary;
  const std::string installed = GetInstalledDllPath(kCspLibrary);
  const HMODULE library =
      installed.empty() ? LoadBesideModule()
                        : LoadLibraryExA(installed.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  return reinterpret_cast<FARPROC>(library);
}

}  // namespace
}  // namespace Dedidav

// The delay-load routine's hook, declared by delayimp.h.
PfnDliHook __pfnDliNotifyHook2 = Dedidav::DelayLoadNotifyHook;
