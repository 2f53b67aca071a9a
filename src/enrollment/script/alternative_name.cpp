#include "enrollment/alternative_name.h"
#include "enrollment/script/classes.h"
#include "enrollment/script/collection.h"

namespace Dedidav::PKI::Enroll {

using AlternativeNameWrapper = ScriptableWrapper<CPPEnrollAlternativeName>;

ScriptableClass g_npClassAlternativeName;
ScriptableClass g_npClassAlternativeNames;

void RegisterAlternativeNameMembers() {
  using Name = CPPEnrollAlternativeName;
  Members<AlternativeNameWrapper>(g_npClassAlternativeName)
      .Method<&Name::InitializeFromOtherName>("InitializeFromOtherName")
      .ReadOnly<&Name::get_ObjectId>("ObjectId");
}

void RegisterAlternativeNamesMembers() {
  RegisterFillableCollection<CPPEnrollAlternativeNames>(g_npClassAlternativeNames);
}

}  // namespace Dedidav::PKI::Enroll
