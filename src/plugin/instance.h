// The NPP functions: those that the browser calls for each plug-in instance, one for each plug-in
// element of a page.
#pragma once

#include <npapi.h>

namespace Dedidav {

NPError NPP_New(NPMIMEType type, NPP npp, std::uint16_t mode, std::int16_t count, char** names,
                char** values, NPSavedData* saved);
NPError NPP_Destroy(NPP npp, NPSavedData** saved);
NPError NPP_SetWindow(NPP npp, NPWindow* window);
NPError NPP_GetValue(NPP npp, NPPVariable variable, void* value);

}  // namespace Dedidav
