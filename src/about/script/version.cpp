#include "about/version.h"

#include "about/script/classes.h"
#include "script/binding.h"

namespace Dedidav::PKI::CAdES {

using VersionWrapper = ScriptableWrapper<CPPVersionObject>;

ScriptableClass g_npClassVersion;

void RegisterVersionMembers() {
  using Version = CPPVersionObject;
  Members<VersionWrapper>(g_npClassVersion)
      .ReadOnly<&Version::get_MajorVersion>("MajorVersion")
      .ReadOnly<&Version::get_MinorVersion>("MinorVersion")
      .ReadOnly<&Version::get_BuildVersion>("BuildVersion")
      .Method<&Version::toString>("toString", kIgnoresArguments);
}

}  // namespace Dedidav::PKI::CAdES
