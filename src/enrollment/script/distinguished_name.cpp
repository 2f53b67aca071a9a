#include "enrollment/distinguished_name.h"
#include "enrollment/script/classes.h"
#include "script/binding.h"

namespace Dedidav::PKI::Enroll {

using X500DistinguishedNameWrapper = ScriptableWrapper<CPPEnrollX500DistinguishedName>;

ScriptableClass g_npClassX500DistinguishedName;

void RegisterX500DistinguishedNameMembers() {
  Members<X500DistinguishedNameWrapper>(g_npClassX500DistinguishedName)
      .Method<&CPPEnrollX500DistinguishedName::Encode>("Encode", {.required = 1});
}

}  // namespace Dedidav::PKI::Enroll
