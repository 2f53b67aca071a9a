// What the exported functions do. Their signatures differ by system; their work does not.
#pragma once

#include <npapi.h>

namespace Dedidav {

NPError FillPluginFunctions(NPPluginFuncs* table);
NPError InitializeModule(const NPNetscapeFuncs* browser);

}  // namespace Dedidav
