// The script face of the lists that count from 0.
#pragma once

#include "script/binding.h"

namespace Dedidav::PKI::Enroll {

// Unlike the lists that count from 1, these cannot be called as functions.
template <class List>
using EnrollCollectionWrapper = ScriptableWrapper<List>;

// Registers what every such list has. A class goes on with its own members.
template <class List, class Wrapper = EnrollCollectionWrapper<List>>
Members<Wrapper> CollectionMembers(ScriptableClass& table) {
  return Members<Wrapper>(table)
      .template ReadOnly<&List::get_Count>("Count")
      .template Method<&List::get_Item>("ItemByIndex");
}

// Registers a list that a page fills itself.
template <class List>
void RegisterFillableCollection(ScriptableClass& table) {
  CollectionMembers<List>(table).template Method<&List::Add>("Add");
}

}  // namespace Dedidav::PKI::Enroll
