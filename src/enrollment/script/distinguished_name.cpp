#include "enrollment/distinguished_name.h"
#include "enrollment/script/classes.h"
#include "script/binding.h"

namespace Dedidav::PKI::Enroll {

using X500DistinguishedNameWrapper = ScriptableWrapper<CPPEnrollX500DistinguishedName>;

void RegisterX500DistinguishedNameMembers(ScriptableClass& table) {
  Members<X500DistinguishedNameWrapper>(table).Method<&CPPEnrollX500DistinguishedName::Encode>(
      "Encode", {.required = 1});
}

}  // namespace Dedidav::PKI::Enroll
