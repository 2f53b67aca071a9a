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

HMODULE LoadScannerLibrary() {
  const WString path =
      Setting(WIDE("ScannerLibraryPath"), WIDE("/opt/nvsuite/lib/amd64/libnvdocscan.so"));
  // On Windows this demands a drive. Without one the default path would lead below the root of the
  // current drive, where any user can plant a library.
  return std::filesystem::path(path).is_absolute() ? LoadLibraryW(path.c_str()) : nullptr;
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
