// The exported functions on Windows; npzavuzed.def lists them.

#include "plugin/entry_points.h"

extern "C" {

NPError NP_CALL NP_GetEntryPoints(NPPluginFuncs* table) {
  return Dedidav::FillPluginFunctions(table);
}

NPError NP_CALL NP_Initialize(NPNetscapeFuncs* browser) {
  return Dedidav::InitializeModule(browser);
}

NPError NP_CALL NP_Shutdown() { return Dedidav::ShutdownModule(); }
}
