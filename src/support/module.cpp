#include "support/module.h"

#include "base/bytes.h"

namespace Dedidav {
namespace {

// 0 for a path without a slash.
std::size_t FolderLength(WStringView path) { return path.find_last_of(WIDE("\\/")) + 1; }

}  // namespace

HMODULE PluginModule() {
  static const WCHAR anchor = 0;
  HMODULE module = nullptr;
  Check(GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      &anchor, &module));
  return module;
}

WString ModulePath(HMODULE module) {
  WString path(MAX_PATH + 1, 0);
  const DWORD length = Check(GetModuleFileNameW(module, path.data(), Size(path)));
  Require(length < path.size(), HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER));
  path.resize(length);
  return path;
}

WString FolderOf(WStringView path) { return WString(path.substr(0, FolderLength(path))); }

WString FileNameOf(WStringView path) { return WString(path.substr(FolderLength(path))); }

}  // namespace Dedidav
