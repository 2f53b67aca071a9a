#include "about/tools.h"

#include "about/script/classes.h"
#include "script/binding.h"

namespace Dedidav::PKI::CAdES {

using CadesToolsWrapper = ScriptableWrapper<CPPCadesToolsObject>;

ScriptableClass g_npClassCadesTools;

void RegisterCadesToolsMembers() {
  using Tools = CPPCadesToolsObject;
  Members<CadesToolsWrapper>(g_npClassCadesTools)
      .Method<&Tools::MacAddress>("MacAddress")
      .Method<&Tools::PackageManager>("PackageManager");
}

}  // namespace Dedidav::PKI::CAdES
