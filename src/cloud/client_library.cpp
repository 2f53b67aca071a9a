#include "cloud/client_library.h"

#include "support/installation.h"
#include "support/module.h"

namespace Dedidav::PKI::CAdES {
namespace {

constexpr WORD kConfirmDocumentOrdinal = 1;
constexpr WORD kImportKeyOrdinal = 2;

// The module calls none of these, but a library without them is not the one that it knows.
constexpr const char* kOtherEntryPoints[] = {
    "ZelCertificatesEnumOpen",
    "ExtendedZelCertificatesEnumOpen",
    "ZelCertificateEnumNext",
    "ZelCertificatesEnumClose",
    "ZelDropAuthCookies",
    "ZelSetConnectionTimeout",
    "ZelGetConnectionTimeout",
    "CloudServerSettingsEnumOpen",
    "CloudServerSettingsEnumOpenFromDiscovery",
    "CloudServerSettingsEnumNext",
    "ExtendedCloudServerSettingsEnumNext",
    "CloudServerSettingsEnumClose",
    "SaveCloudServerSettings",
    "DeleteCloudServerSettings",
    "UpdateCloudServerSettings",
    "UpdateCloudServerSettingsUsingDiscovery",
    "UpdateCloudCertificates",
};

LibraryHandle LoadLibraryQuiet(LPCWSTR path) {
  const UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  LibraryHandle library(LoadLibraryW(path));
  SetErrorMode(mode);
  return library;
}

// Only the first copy that is installed on this machine counts, whether or not it loads.
LibraryHandle FindCloudClientLibrary() {
  for (const WString& product : ProductsWith(kCloudClientComponent)) {
    if (const std::optional<WString> path = InstalledPath(product.c_str(), kCloudClientComponent)) {
      return LoadLibraryQuiet(path->c_str());
    }
  }
  return {};
}

CloudClient BindNames() {
  LibraryHandle library = FindCloudClientLibrary();
  CloudClient client{};
  const auto bind = [&](const char* name, auto& function) {
    Require(library && BindFunction(library.get(), name, function), NTE_PROVIDER_DLL_FAIL);
  };
  bind("SaveExtendedCloudServerSettings", client.SaveExtendedCloudServerSettings);
  bind("FormContainerName", client.FormContainerName);
  bind("SetCloudCertificateToStore", client.SetCloudCertificateToStore);
  for (const char* const name : kOtherEntryPoints) {
    void (*unused)() = nullptr;
    bind(name, unused);
  }
  library.release();
  return client;
}

// These need no installer's record: any copy that the system's search finds will do.
template <class Function>
Function* BindOrdinal(WORD ordinal) {
  LibraryHandle library = FindCloudClientLibrary();
  if (!library) library = LoadLibraryQuiet(WIDE("NVCLOUD.dll"));
  Function* function = nullptr;
  Require(library && BindFunction(library.get(), MAKEINTRESOURCEA(ordinal), function),
          NTE_PROVIDER_DLL_FAIL);
  library.release();
  return function;
}

}  // namespace

// A static variable whose initialiser throws is initialised anew at the next call.

const CloudClient& BindCloudClientLibrary() {
  static const CloudClient client = BindNames();
  return client;
}

ConfirmDocumentFunction* BindConfirmDocument() {
  static auto* const function = BindOrdinal<ConfirmDocumentFunction>(kConfirmDocumentOrdinal);
  return function;
}

ImportKeyFunction* BindImportKey() {
  static auto* const function = BindOrdinal<ImportKeyFunction>(kImportKeyOrdinal);
  return function;
}

}  // namespace Dedidav::PKI::CAdES
