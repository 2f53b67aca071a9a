#include "enrollment/object_id.h"
#include "enrollment/script/classes.h"
#include "enrollment/script/collection.h"

namespace Dedidav::PKI::Enroll {

using ObjectIdWrapper = ScriptableWrapper<CPPEnrollObjectId>;

void RegisterObjectIdMembers(ScriptableClass& table) {
  using Id = CPPEnrollObjectId;
  Members<ObjectIdWrapper>(table)
      .Method<&Id::InitializeFromAlgorithmName>("InitializeFromAlgorithmName")
      .Method<&Id::InitializeFromName>("InitializeFromName")
      .Method<&Id::InitializeFromValue>("InitializeFromValue")
      .ReadOnly<&Id::get_FriendlyName>("FriendlyName")
      .ReadOnly<&Id::get_Value>("Value");
}

void RegisterObjectIdsMembers(ScriptableClass& table) {
  RegisterFillableCollection<CPPEnrollObjectIds>(table);
}

}  // namespace Dedidav::PKI::Enroll
