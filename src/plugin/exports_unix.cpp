// The exported functions on Unix, whose browsers ask the module itself what Windows keeps in
// resources, and exchange both tables in one call. npzavuzed.map lists them.

#include "plugin/entry_points.h"
#include "plugin/instance.h"

#pragma GCC visibility push(default)
extern "C" {

const char* NP_GetMIMEDescription() { return "application/x-zavuzed::Dedidav Zavuzed"; }

NPError NP_GetValue(void*, NPPVariable variable, void* value) {
  return Dedidav::NPP_GetValue(nullptr, variable, value);
}

NPError NP_GetEntryPoints(NPPluginFuncs* table) { return Dedidav::FillPluginFunctions(table); }

NPError NP_Initialize(NPNetscapeFuncs* browser, NPPluginFuncs* table) {
  const NPError error = Dedidav::InitializeModule(browser);
  return error != NPERR_NO_ERROR ? error : Dedidav::FillPluginFunctions(table);
}

NPError NP_Shutdown() { return Dedidav::ShutdownModule(); }
}
#pragma GCC visibility pop
