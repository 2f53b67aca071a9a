#include "base/bytes.h"
#include "base/os_name.h"

namespace Dedidav {
namespace {

// The version functions tell a program only of the systems that its manifest names. This file
// tells the truth.
constexpr WCHAR kKernelPath[] = L"C:\\Windows\\System32\\kernel32.dll";

// The major version in the high word, the minor in the low one.
std::optional<DWORD> ProductVersion() {
  Bytes block(GetFileVersionInfoSizeW(kKernelPath, nullptr));
  void* info = nullptr;
  UINT size = 0;
  if (block.empty() || !GetFileVersionInfoW(kKernelPath, 0, Size(block), block.data()) ||
      !VerQueryValueW(block.data(), L"\\", &info, &size) || size < sizeof(VS_FIXEDFILEINFO)) {
    return std::nullopt;
  }
  return static_cast<const VS_FIXEDFILEINFO*>(info)->dwProductVersionMS;
}

std::string NameOf(DWORD version) {
  constexpr struct {
    WORD major;
    WORD minor;
    const char* name;
  } kReleases[] = {
      {6, 3, "Windows 8.1"},
      {6, 2, "Windows 8"},
      {6, 1, "Windows 7 / Windows Server 2008 R2"},
      {6, 0, "Windows Vista / Windows Server 2008"},
      {5, 2, "Windows Server 2003"},
      {5, 1, "Windows Server XP"},
  };
  if (HIWORD(version) >= 10) return "Windows 10";
  for (const auto& release : kReleases) {
    if (HIWORD(version) == release.major && LOWORD(version) == release.minor) return release.name;
  }
  return "Unknown";
}

const char* ArchitectureSuffix() {
  SYSTEM_INFO system{};
  GetNativeSystemInfo(&system);
  switch (system.wProcessorArchitecture) {
    case PROCESSOR_ARCHITECTURE_AMD64:
    case PROCESSOR_ARCHITECTURE_IA64:
    case PROCESSOR_ARCHITECTURE_ALPHA64:
      return " x64";
    case PROCESSOR_ARCHITECTURE_INTEL:
      return " x86";
    default:
      return "";
  }
}

}  // namespace

std::string GetOsName() {
  const std::optional<DWORD> version = ProductVersion();
  return version ? NameOf(*version) + ArchitectureSuffix() : "";
}

}  // namespace Dedidav
