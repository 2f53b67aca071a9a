#include "plugin/registrations.h"

#include "about/script/classes.h"

namespace Dedidav {

void RegisterScriptClasses() {
  using namespace PKI::CAdES;

  // about
  RegisterCadesToolsMembers();
}

}  // namespace Dedidav
