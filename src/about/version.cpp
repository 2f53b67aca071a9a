#include "about/version.h"

#include "base/error.h"
#include "base/text.h"

namespace Dedidav::PKI::CAdES {

HRESULT CPPVersionObject::get_MajorVersion(unsigned* major) const {
  return Guard([&] { *major = numbers_.major; });
}

HRESULT CPPVersionObject::get_MinorVersion(unsigned* minor) const {
  return Guard([&] { *minor = numbers_.minor; });
}

HRESULT CPPVersionObject::get_BuildVersion(unsigned* build) const {
  return Guard([&] { *build = numbers_.build; });
}

HRESULT CPPVersionObject::toString(std::string* text) const {
  return Guard([&] {
    *text = Format("%u.%u.%04u%s", numbers_.major, numbers_.minor, numbers_.build,
                   numbers_.debug ? " Debug" : "");
  });
}

}  // namespace Dedidav::PKI::CAdES
