#include "support/tracing/settings.h"

#include <shlobj.h>

#include <cstdio>

#include "support/registry.h"

namespace Dedidav::Tracing {
namespace {

constexpr DWORD kNameCategories = 1;
constexpr DWORD kNameLocations = 2;

constexpr DWORD kDefaultLevel = 3;

// The empty text for a key that the file does not have.
WString ReadIni(const WString& path, const WString& section, const WString& key) {
  WCHAR text[MAX_PATH] = {};
  GetPrivateProfileStringW(section.c_str(), key.c_str(), WIDE(""), text, MAX_PATH, path.c_str());
  return text;
}

WString ReadTraceIni(const WString& key) {
  for (const WString& folder : DataFolders()) {
    WString text = ReadIni(folder + WIDE("Trace.ini"), WIDE("Trace"), key);
    if (!text.empty()) return text;
  }
  return {};
}

DWORD ReadProcessFlags(const RegistryKey& key) {
  constexpr LPCWSTR kName = WIDE("ProcessFlags");
  if (const auto flags = key.ReadDword(kName)) return *flags;
  unsigned flags = 0;
  return std::sscanf(ToNarrow(ReadTraceIni(kName)).c_str(), "%u", &flags) == 1 ? flags : 0;
}

void SetModule(ModuleRecord& module, DWORD level, Status status) {
  module.level = level;
  if (status <= Status::kDisabled) module.status = status;
}

// [section]
// Category1=Level:%u, Status:%u, Name:%s
void LoadCategory(const std::vector<CategoryRecord*>& categories, const WString& line) {
  unsigned level = 0;
  unsigned status = 0;
  char name[MAX_PATH] = {};
  if (std::sscanf(ToNarrow(line).c_str(), "Level:%u, Status:%u, Name:%259s", &level, &status,
                  name) != 3) {
    return;
  }
  for (CategoryRecord* category : categories) {
    if (TextOf(category->name) != ToWide(name)) continue;
    category->level = level;
    category->status = std::min(Status{status}, Status::kDisabled);
  }
}

ModuleRecord* FindModule(const TraceModuleManager& store, const WString& path) {
  for (ModuleRecord* module : store.Modules()) {
    if (ToLowerAscii(TextOf(module->image.path)) == ToLowerAscii(path)) return module;
  }
  return nullptr;
}

// [section]
// Name=path of the module
// Settings=CategoryCount:%u, Level:%u, Status:%u
void LoadModule(const TraceModuleManager& store, const WString& path, const WString& section) {
  ModuleRecord* const module = FindModule(store, ReadIni(path, section, WIDE("Name")));
  const std::string line = ToNarrow(ReadIni(path, section, WIDE("Settings")));
  unsigned count = 0;
  unsigned level = 0;
  unsigned status = 0;
  if (module == nullptr || std::sscanf(line.c_str(), "CategoryCount:%u, Level:%u, Status:%u",
                                       &count, &level, &status) != 3) {
    return;
  }
  SetModule(*module, level, Status{status});
  const std::vector<CategoryRecord*> categories = store.CategoriesOf(*module);
  for (unsigned number = 1; number <= std::min<DWORD>(count, kMostCategories); ++number) {
    LoadCategory(categories, ReadIni(path, section, ToWide(Format("Category%u", number))));
  }
}

// [Process]
// Info=ModuleCount:%u, Level:%u, Enabled:%c, FuncAndCategoryNames:%c, FileNameAndLineNo:%c
// Module1=section
void LoadTraceSettingsFile(const TraceModuleManager& store, const WString& path) {
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return;
  ProcessRecord& process = store.Process();
  process.settingsLoaded = true;

  const WString section = WIDE("Process");
  unsigned count = 0;
  unsigned level = 0;
  char enabled = 0;
  char categories = 0;
  char locations = 0;
  if (std::sscanf(
          ToNarrow(ReadIni(path, section, WIDE("Info"))).c_str(),
          "ModuleCount:%u, Level:%u, Enabled:%c, FuncAndCategoryNames:%c, FileNameAndLineNo:%c",
          &count, &level, &enabled, &categories, &locations) != 5) {
    return;
  }
  process.level = level;
  process.enabled = enabled != 'f';
  process.namesCategories = categories != 'f';
  process.namesLocations = locations != 'f';
  for (unsigned number = 1; number <= std::min<DWORD>(count, kMostModules); ++number) {
    LoadModule(store, path, ReadIni(path, section, ToWide(Format("Module%u", number))));
  }
}

}  // namespace

std::vector<WString> DataFolders() {
  std::vector<WString> folders;
  for (const int kind : {CSIDL_COMMON_APPDATA, CSIDL_LOCAL_APPDATA}) {
    WCHAR path[MAX_PATH] = {};
    if (SHGetFolderPathW(nullptr, kind, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK) continue;
    folders.push_back(WString(path) + WIDE("\\Dedidav\\"));
  }
  return folders;
}

ModuleSettings ReadModuleSettings(const WString& moduleName) {
  const auto key =
      RegistryKey::TryOpen(HKEY_LOCAL_MACHINE, WIDE("SOFTWARE\\Dedidav\\Trace"), KEY_READ);
  ModuleSettings settings = {key.ReadText(moduleName.c_str()), {}, ReadProcessFlags(key)};
  if (!settings.mode) {
    if (WString mode = ReadTraceIni(moduleName); !mode.empty()) settings.mode = std::move(mode);
  }
  if (settings.mode) {
    const WString name = moduleName + WIDE(".logfile");
    settings.logFile = key.ReadText(name.c_str()).value_or(WString());
    if (settings.logFile.empty()) settings.logFile = ReadTraceIni(name);
  }
  return settings;
}

void ApplyModuleSettings(const TraceModuleManager& store, DWORD module,
                         const ModuleSettings& settings) {
  ProcessRecord& process = store.Process();
  process.enabled = true;
  process.namesCategories = (settings.processFlags & kNameCategories) != 0;
  process.namesLocations = (settings.processFlags & kNameLocations) != 0;

  const std::optional<WString>& mode = settings.mode;
  if (!mode) {
    SetModule(store.Module(module), 0, Status::kDisabled);
  } else if (mode->empty()) {
    SetModule(store.Module(module), kDefaultLevel, Status::kEnabled);
  } else if (mode->size() == 1 && mode->front() >= '0' && mode->front() <= '4') {
    SetModule(store.Module(module), mode->front() - '0', Status::kEnabled);
  } else {
    LoadTraceSettingsFile(store, *mode);
  }
  store.Announce();
}

}  // namespace Dedidav::Tracing
