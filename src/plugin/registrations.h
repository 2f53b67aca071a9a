// The script classes of the module, each with its table and the ProgIDs that make it.
#pragma once

#include <string_view>

#include "script/scriptable_object.h"

namespace Dedidav {

// Fills the class table of every script class. Running it again changes nothing.
void RegisterScriptClasses();

// The class that a ProgID, given in lower case, stands for; REGDB_E_CLASSNOTREG for any other.
ScriptableClass& ClassOf(std::string_view progId);

}  // namespace Dedidav
