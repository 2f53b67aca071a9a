#include "script/wrapper.h"

namespace Dedidav {
namespace {

template <class Map>
const typename Map::mapped_type& EntryOf(const Map& members, NPIdentifier name) {
  const auto member = members.find(name);
  Require(member != members.end(), E_NOTIMPL);
  return member->second;
}

}  // namespace

bool MappedScriptableObject::HasMethod(NPIdentifier name) { return table().methods.contains(name); }

bool MappedScriptableObject::Invoke(NPIdentifier name, Arguments arguments, OwnedVariant& result) {
  const MethodEntry& method = EntryOf(table().methods, name);
  result = method.handler(*this, arguments, method.rules);
  return true;
}

bool MappedScriptableObject::HasProperty(NPIdentifier name) {
  return table().properties.contains(name);
}

bool MappedScriptableObject::GetProperty(NPIdentifier name, OwnedVariant& result) {
  const Handler getter = EntryOf(table().properties, name).getter;
  Require(getter != nullptr, E_NOTIMPL);
  result = getter(*this, {}, {});
  return true;
}

bool MappedScriptableObject::SetProperty(NPIdentifier name, const NPVariant& value) {
  const Handler setter = EntryOf(table().properties, name).setter;
  Require(setter != nullptr, E_NOTIMPL);
  setter(*this, {&value, 1}, {});
  return true;
}

bool MappedScriptableObject::Enumerate(std::vector<NPIdentifier>& names) {
  for (const auto& [name, property] : table().properties) names.push_back(name);
  for (const auto& [name, method] : table().methods) {
    if (!HasProperty(name)) names.push_back(name);
  }
  return true;
}

}  // namespace Dedidav
