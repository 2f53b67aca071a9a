/*
 * Lets pages read encoded data as a value or as formatted text.
 */
#include "certificates/encoded_data.h"
#include "certificates/script/classes.h"
#include "script/binding.h"

namespace Dedidav::PKI::CAdES {

// A page can call it: data() is data.Value().
class EncodedDataWrapper : public ScriptableWrapper<CPPCadesNVEncodedDataObject> {
 public:
  using ScriptableWrapper::ScriptableWrapper;

  // Arguments are passed on, so data(x) is data.Value(x). The name must match the one registered
  // below, since the call is looked up by it.
  bool InvokeDefault(Arguments arguments, OwnedVariant& result) override {
    return Invoke(NPN_GetStringIdentifier("Value"), arguments, result);
  }
};

void RegisterEncodedDataMembers(ScriptableClass& table) {
  using Data = CPPCadesNVEncodedDataObject;
  Members<EncodedDataWrapper>(table)
      .Method<&Data::get_Value>("Value", {.required = 0})
      .Method<&Data::Format>("Format", {.required = 0});
}

}  // namespace Dedidav::PKI::CAdES
