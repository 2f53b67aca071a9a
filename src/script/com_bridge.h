#pragma once

#include <string_view>

#include "script/browser.h"

namespace Dedidav {

// A script object around a new instance of the COM class that is registered for `progId`.
ObjectRef BindComObject(NPP npp, std::string_view progId);

}  // namespace Dedidav
