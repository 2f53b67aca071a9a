#include "plugin/object_factory.h"

#include "plugin/registrations.h"
#include "script/com_bridge.h"
#include "script/error_path.h"

namespace Dedidav {
namespace {

ObjectRef Created(ObjectRef object) {
  Require(bool(object), E_FAIL);
  return object;
}

}  // namespace

ObjectRef CreateNativeObject(NPP npp, std::string_view progId) {
  ScriptableClass& table = ClassOf(progId);
  return Created(Publish(table.create(npp), table));
}

ObjectRef CreateDispatchObject(NPP npp, std::string_view progId) {
  ClassOf(progId);  // a page must not reach the other COM classes of the machine
  return Created(BindComObject(npp, progId));
}

}  // namespace Dedidav
