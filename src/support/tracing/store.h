#pragma once

#include <memory>
#include <span>
#include <vector>

#include "base/process.h"
#include "support/tracing/records.h"

namespace Dedidav::Tracing {

// A module's view of its process's trace settings store. Modules and categories are named by
// number: the index of their slot plus 1.
//
// Another process may write anything into the store at any time. So no address is taken from it,
// none of its lists is followed, and its counts and texts are used only within their bounds.
class TraceModuleManager {
 public:
  // Makes the store when this is the first module of the process to ask.
  TraceModuleManager();
  ~TraceModuleManager();

  // Both fail with E_OUTOFMEMORY when the store is full.
  DWORD RegisterModule(HMODULE module);
  DWORD RegisterCategory(DWORD module, WStringView name);

  // Releases its categories too.
  void UnregisterModule(DWORD module);

  bool ShouldTrace(DWORD module, DWORD category, UINT level) const;

  ProcessRecord& Process() const { return *process_; }
  ModuleRecord& Module(DWORD number) const;
  CategoryRecord& Category(DWORD number) const;

  // Those that are registered.
  std::vector<ModuleRecord*> Modules() const;
  std::vector<CategoryRecord*> CategoriesOf(const ModuleRecord& module) const;

  // To be called after a change, for a trace tool that shows the settings.
  void Announce() const;

 private:
  std::unique_ptr<SharedRegion> region_;
  ProcessRecord* process_;
};

// A copy of a record's text, which need not be terminated.
WString TextOf(std::span<const WCHAR> field);

}  // namespace Dedidav::Tracing
