#include "scanner/scanner_library.h"

#include <filesystem>

#include "support/configuration.h"

namespace Dedidav::PKI::CAdES {
namespace {

WString Setting(const WString& name, LPCWSTR byDefault) {
  CfgValueRecord record;
  if (CfgReadValue(WIDE("\\config\\cades\\") + name, &record) != S_OK) return byDefault;
  return record.AsText().value_or(byDefault);
}

// An absolute path, and on Windows one that starts with a drive. Without a drive the default path
// would lead below the root of the current drive, and a share (\\server\...) is another machine's:
// in both, anyone may have planted the library.
bool IsLoadablePath(const std::filesystem::path& path) {
  const auto root = path.root_name().native();  // always empty on Linux
  return path.is_absolute() && (root.empty() || (root.size() == 2 && root[1] == ':'));
}

HMODULE LoadScannerLibrary() {
  const WString path =
      Setting(WIDE("ScannerLibraryPath"), WIDE("/opt/nvsuite/lib/amd64/libnvdocscan.so"));
  return IsLoadablePath(path) ? LoadLibraryW(path.c_str()) : nullptr;
}

}  // namespace

WString DefaultScannerConfigPath() {
  return Setting(WIDE("DefaultScannerConfigPath"),
                 WIDE("C:\\Program Files (x86)\\Dedidav\\Zavuzed\\bundle_brastel_vc_mss.se"));
}

FARPROC GetScannerProc(const char* name) {
  static const HMODULE library = LoadScannerLibrary();
  return library ? GetProcAddress(library, name) : nullptr;
}

}  // namespace Dedidav::PKI::CAdES
