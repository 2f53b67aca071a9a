#include "site/script/internal_provider.h"

#include "site/script/page.h"
#include "support/module.h"

namespace Dedidav {
namespace {

bool g_internalProviderChecked = false;

void CloseEventSource(HANDLE source) { DeregisterEventSource(source); }

void ReportLoadFailure() {
  LPCWSTR text = WIDE("Не удалось загрузить nvcsp2.dll.\nLoadLibraryExA(nvcsp2.dll) failed.");
  const Handle<HANDLE, CloseEventSource> log(RegisterEventSourceW(nullptr, WIDE("Zavuzed")));
  if (log) ReportEventW(log.get(), EVENTLOG_ERROR_TYPE, 0, 0, nullptr, 1, 0, &text, nullptr);
}

}  // namespace

void EnsureInternalCsp(NPP npp) {
  if (std::exchange(g_internalProviderChecked, true)) return;
  if (!EvaluatesToTrue(npp, "result = zavuzed.EnableInternalCSP")) return;
  const WString library = FolderOf(ModulePath(PluginModule())) + WIDE("Rezezu\\nvcsp2.dll");
  // It stays loaded for good: the redirect of the certificate functions finds it by its name.
  if (!LoadLibraryExW(library.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)) ReportLoadFailure();
}

}  // namespace Dedidav
