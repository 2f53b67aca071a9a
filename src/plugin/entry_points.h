// What the exported functions do. Their signatures differ by system; their work does not.
#pragma once

#include <npapi.h>

namespace Dedidav {

NPError FillPluginFunctions(NPPluginFuncs* table);
NPError InitializeModule(const NPNetscapeFuncs* browser);

// Ends the module's own thread, before the browser unloads the module.
NPError ShutdownModule();

}  // namespace Dedidav
