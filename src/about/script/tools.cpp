#include "about/tools.h"

#include "about/script/classes.h"
#include "script/binding.h"

namespace Dedidav::PKI::CAdES {

using CadesToolsWrapper = ScriptableWrapper<CPPCadesToolsObject>;

void RegisterCadesToolsMembers(ScriptableClass& table) {
  using Tools = CPPCadesToolsObject;
  Members<CadesToolsWrapper>(table)
      .Method<&Tools::MacAddress>("MacAddress")
      .Method<&Tools::PackageManager>("PackageManager");
}

}  // namespace Dedidav::PKI::CAdES
