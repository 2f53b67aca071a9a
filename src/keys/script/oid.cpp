#include "keys/oid.h"

#include "keys/script/classes.h"
#include "script/binding.h"

namespace Dedidav::PKI::CAdES {

using OIDWrapper = ScriptableWrapper<CPPCadesNVOIDObject>;

void RegisterOIDMembers(ScriptableClass& table) {
  using Oid = CPPCadesNVOIDObject;
  Members<OIDWrapper>(table)
      .Property<&Oid::get_Name, &Oid::put_Name>("Name")
      .Property<&Oid::get_FriendlyName, &Oid::put_FriendlyName>("FriendlyName")
      .Property<&Oid::get_Value, &Oid::put_Value>("Value");
}

}  // namespace Dedidav::PKI::CAdES
