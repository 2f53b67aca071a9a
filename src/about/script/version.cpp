#include "about/version.h"

#include "about/script/classes.h"
#include "script/binding.h"

namespace Dedidav::PKI::CAdES {

using VersionWrapper = ScriptableWrapper<CPPVersionObject>;

void RegisterVersionMembers(ScriptableClass& table) {
  using Version = CPPVersionObject;
  Members<VersionWrapper>(table)
      .ReadOnly<&Version::get_MajorVersion>("MajorVersion")
      .ReadOnly<&Version::get_MinorVersion>("MinorVersion")
      .ReadOnly<&Version::get_BuildVersion>("BuildVersion")
      .Method<&Version::toString>("toString", kIgnoresArguments);
}

}  // namespace Dedidav::PKI::CAdES
