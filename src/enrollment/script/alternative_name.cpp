/*
 * Gives script its view of alternative names: each function fills a member table, binding script
 * names to C++ methods that are fixed at compile time as template arguments.
 */
#include "enrollment/alternative_name.h"
#include "enrollment/script/classes.h"
#include "enrollment/script/collection.h"

namespace Dedidav::PKI::Enroll {

using AlternativeNameWrapper = ScriptableWrapper<CPPEnrollAlternativeName>;

void RegisterAlternativeNameMembers(ScriptableClass& table) {
  using Name = CPPEnrollAlternativeName;
  Members<AlternativeNameWrapper>(table)
      .Method<&Name::InitializeFromOtherName>("InitializeFromOtherName")
      .ReadOnly<&Name::get_ObjectId>("ObjectId");
}

void RegisterAlternativeNamesMembers(ScriptableClass& table) {
  RegisterFillableCollection<CPPEnrollAlternativeNames>(table);
}

}  // namespace Dedidav::PKI::Enroll
