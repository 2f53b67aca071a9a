// Makes the objects that a page can ask for by ProgID, which is given in lower case.
#pragma once

#include <string_view>

#include "script/browser.h"

namespace Dedidav {

ObjectRef CreateNativeObject(NPP npp, std::string_view progId);

// Makes the COM object that is registered for the ProgID, in place of our own.
ObjectRef CreateDispatchObject(NPP npp, std::string_view progId);

}  // namespace Dedidav
