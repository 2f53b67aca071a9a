#include "plugin/entry_points.h"

#include "plugin/instance.h"
#include "plugin/registrations.h"
#include "script/browser.h"
#include "script/event_worker.h"

namespace Dedidav {
namespace {

// The plug-in has no use for streams: it takes whatever comes and drops it.
constexpr std::int32_t kStreamCapacity = 0x0FFFFFFF;

// The browser's table without the entries that the module has no business calling: those that
// reach into Java, change the page's popup state, list a script object's names, or read and write
// what the browser keeps for other addresses.
NPNetscapeFuncs CopyBrowserFunctions(const NPNetscapeFuncs& browser) {
  NPNetscapeFuncs copy = browser;
  copy.getJavaEnv = copy.getJavaPeer = nullptr;
  copy.pushpopupsenabledstate = copy.poppopupsenabledstate = copy.enumerate = nullptr;
  copy.getvalueforurl = copy.setvalueforurl = copy.getauthenticationinfo = nullptr;
  return copy;
}

}  // namespace

NPError FillPluginFunctions(NPPluginFuncs* table) {
  if (table == nullptr || table->size < sizeof *table) return NPERR_INVALID_FUNCTABLE_ERROR;
  const auto accept = [](auto...) { return NPERR_NO_ERROR; };
  const auto ignore = [](auto...) {};
  table->version = NP_VERSION;
  table->newp = NPP_New;
  table->destroy = NPP_Destroy;
  table->setwindow = NPP_SetWindow;
  table->newstream = accept;
  table->destroystream = accept;
  table->asfile = ignore;
  table->writeready = [](NPP, NPStream*) { return kStreamCapacity; };
  table->write = [](NPP, NPStream*, std::int32_t, std::int32_t length, void*) { return length; };
  table->print = ignore;
  table->event = [](NPP, void*) -> std::int16_t { return false; };
  table->urlnotify = ignore;
  table->javaClass = nullptr;
  table->getvalue = NPP_GetValue;
  table->setvalue = accept;
  return NPERR_NO_ERROR;
}

NPError InitializeModule(const NPNetscapeFuncs* browser) {
  if (browser == nullptr) return NPERR_INVALID_FUNCTABLE_ERROR;
  const int majorVersion = browser->version >> 8;
  if (majorVersion != 0) return NPERR_INCOMPATIBLE_VERSION_ERROR;
  if (browser->size < sizeof *browser) return NPERR_INVALID_FUNCTABLE_ERROR;
  g_browserFuncs = CopyBrowserFunctions(*browser);
  return Guard(RegisterScriptClasses) == S_OK ? NPERR_NO_ERROR : NPERR_OUT_OF_MEMORY_ERROR;
}

NPError ShutdownModule() {
  EventWorker::Instance().Shutdown();
  return NPERR_NO_ERROR;
}

}  // namespace Dedidav
