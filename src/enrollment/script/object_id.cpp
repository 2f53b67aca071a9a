#include "enrollment/object_id.h"
#include "enrollment/script/classes.h"
#include "enrollment/script/collection.h"

namespace Dedidav::PKI::Enroll {

using ObjectIdWrapper = ScriptableWrapper<CPPEnrollObjectId>;

ScriptableClass g_npClassObjectId;
ScriptableClass g_npClassObjectIds;

void RegisterObjectIdMembers() {
  using Id = CPPEnrollObjectId;
  Members<ObjectIdWrapper>(g_npClassObjectId)
      .Method<&Id::InitializeFromAlgorithmName>("InitializeFromAlgorithmName")
      .Method<&Id::InitializeFromName>("InitializeFromName")
      .Method<&Id::InitializeFromValue>("InitializeFromValue")
      .ReadOnly<&Id::get_FriendlyName>("FriendlyName")
      .ReadOnly<&Id::get_Value>("Value");
}

void RegisterObjectIdsMembers() {
  RegisterFillableCollection<CPPEnrollObjectIds>(g_npClassObjectIds);
}

}  // namespace Dedidav::PKI::Enroll
