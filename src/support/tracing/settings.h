// The administrator's trace settings: the registry, Trace.ini and .trc files.
#pragma once

#include <optional>

#include "support/tracing/store.h"

namespace Dedidav::Tracing {

struct ModuleSettings {
  std::optional<WString> mode;  // a level, or the path of a settings file; nothing for "off"
  WString logFile;
  DWORD processFlags = 0;
};

// Each setting comes from the registry, or else from Trace.ini.
ModuleSettings ReadModuleSettings(const WString& moduleName);

void ApplyModuleSettings(const TraceModuleManager& store, DWORD module,
                         const ModuleSettings& settings);

// The maker's folders of application data: the machine's, then the user's. Each ends with a slash.
std::vector<WString> DataFolders();

}  // namespace Dedidav::Tracing
