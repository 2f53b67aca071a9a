#include "messages/attributes.h"
#include "messages/script/classes.h"
#include "script/binding.h"

namespace Dedidav::PKI::CAdES {
namespace {

class NVAttributeWrapper : public ScriptableWrapper<CPPCadesNVAttributeObject> {
 public:
  using ScriptableWrapper::ScriptableWrapper;

  // A text, or a time: a Date, or a text in the layout of one.
  void put_Value(const NPVariant& value) {
    if (value.type == NPVariantType_String && !IsIsoDateTimeString(NPVariantToString(value))) {
      CheckHr(impl().put_Value(UpToZero(NPVariantToString(value))));
    } else {
      CheckHr(impl().SetSigningTimeValue(NPVariantToDateTime(npp(), value)));
    }
  }
};

using NVAttributesWrapper = CollectionWrapper<CPPCadesNVAttributesObject>;

}  // namespace

void RegisterNVAttributeMembers(ScriptableClass& table) {
  using Attribute = CPPCadesNVAttributeObject;
  Members<NVAttributeWrapper>(table)
      .ReadOnly<&Attribute::get_OID>("OID")
      .Property<&Attribute::get_Value, &NVAttributeWrapper::put_Value>("Value")
      .Property<&Attribute::get_Name, &Attribute::put_Name>("Name")
      .Property<&Attribute::get_ValueEncoding, &Attribute::put_ValueEncoding>("ValueEncoding");
}

void RegisterNVAttributesMembers(ScriptableClass& table) {
  using Attributes = CPPCadesNVAttributesObject;
  Members<NVAttributesWrapper>(table)
      .Method<&Attributes::Add>("Add")
      .Method<&Attributes::Remove>("Remove")
      .Method<&Attributes::Clear>("Clear")
      .Method<&Attributes::get_Item>("Item")
      .ReadOnly<&Attributes::get_Count>("Count");
}

}  // namespace Dedidav::PKI::CAdES
