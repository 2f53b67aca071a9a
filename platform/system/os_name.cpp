/*
 * Joins uname's system name with the processor kind, so i686 gives "Linux x86"; empty when uname
 * fails.
 */
#include "base/os_name.h"

#include <sys/utsname.h>

#include <string_view>

namespace Dedidav {

std::string GetOsName() {
  utsname system{};
  if (uname(&system) != 0) return {};
  const std::string name = system.sysname;
  const std::string_view machine = system.machine;
  if (machine == "x86_64") return name + " x64";
  return machine.ends_with("86") ? name + " x86" : name;
}

}  // namespace Dedidav
