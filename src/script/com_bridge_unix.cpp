// On a system without COM no class is registered.

#include "script/com_bridge.h"

namespace Dedidav {

ObjectRef BindComObject(NPP, std::string_view) { Throw(REGDB_E_CLASSNOTREG); }

}  // namespace Dedidav
