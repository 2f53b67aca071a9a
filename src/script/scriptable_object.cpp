#include "script/scriptable_object.h"

#include "base/bytes.h"
#include "base/call_budget.h"
#include "script/error_path.h"

namespace Dedidav {
namespace {

// The object that Publish is handing over. Objects are made before the browser is asked, because
// a constructor may refuse, and WebKit ends the process when a class allocates nothing.
thread_local ScriptableObject* g_beingPublished = nullptr;

NPObject* Allocate(NPP, NPClass*) { return std::exchange(g_beingPublished, nullptr); }

ScriptableObject* Behind(NPObject* header) { return static_cast<ScriptableObject*>(header); }

// What a call reads from its arguments: the text it is given. Objects are read by their own calls.
void CreditArguments(std::span<const NPVariant> arguments) {
  for (const NPVariant& argument : arguments) {
    if (argument.type == NPVariantType_String) CreditRead(argument.value.stringValue.UTF8Length);
  }
}

// The boundary between the browser and every script object: no exception passes it. A call that
// went past its allowance of work fails with that, whatever its operation made of the refusal.
template <class Operation>
bool Dispatch(NPObject* header, Operation operation,
              std::span<const NPVariant> arguments = {}) noexcept {
  try {
    const CallBudget call;
    CreditArguments(arguments);
    SetLastError(ERROR_SUCCESS);  // a failure must not be blamed on an earlier call
    const bool done = operation(*Behind(header));
    RequireWithinWork();
    return done;
  } catch (...) {
    return RaiseCurrentException(header);
  }
}

// The same for an operation with a result, which stays void unless the operation succeeds.
template <class Operation>
bool Dispatch(NPObject* header, NPVariant* result, Operation operation,
              std::span<const NPVariant> arguments = {}) noexcept {
  *result = {};
  OwnedVariant value;
  const bool done = Dispatch(
      header, [&](ScriptableObject& object) { return operation(object, value); }, arguments);
  if (done) *result = value.release();
  return done;
}

template <bool (ScriptableObject::*Operation)(NPIdentifier)>
bool NameSlot(NPObject* header, NPIdentifier name) {
  return Dispatch(header, [&](auto& object) { return (object.*Operation)(name); });
}

template <bool (ScriptableObject::*Operation)(Arguments, OwnedVariant&)>
bool CallSlot(NPObject* header, const NPVariant* arguments, std::uint32_t count,
              NPVariant* result) {
  return Dispatch(header, result,
                  [&](auto& object, OwnedVariant& value) {
                    return (object.*Operation)({arguments, count}, value);
                  },
                  {arguments, count});
}

bool InvokeSlot(NPObject* header, NPIdentifier name, const NPVariant* arguments,
                std::uint32_t count, NPVariant* result) {
  return Dispatch(header, result,
                  [&](auto& object, OwnedVariant& value) {
                    return object.Invoke(name, {arguments, count}, value);
                  },
                  {arguments, count});
}

bool GetPropertySlot(NPObject* header, NPIdentifier name, NPVariant* result) {
  return Dispatch(header, result, [&](auto& object, OwnedVariant& value) {
    return object.GetProperty(name, value);
  });
}

bool SetPropertySlot(NPObject* header, NPIdentifier name, const NPVariant* value) {
  return Dispatch(header, [&](auto& object) { return object.SetProperty(name, *value); },
                  {value, 1});
}

bool EnumerateSlot(NPObject* header, NPIdentifier** array, std::uint32_t* count) {
  std::vector<NPIdentifier> names;
  if (!Dispatch(header, [&](auto& object) { return object.Enumerate(names); })) return false;
  const auto size = static_cast<std::uint32_t>(names.size());
  auto* const copy = static_cast<NPIdentifier*>(NPN_MemAlloc(size * sizeof(NPIdentifier)));
  if (copy == nullptr) return false;
  std::copy(names.begin(), names.end(), copy);
  *array = copy;
  *count = size;
  return true;
}

}  // namespace

bool ScriptableObject::InvokeDefault(Arguments, OwnedVariant&) { Throw(E_NOTIMPL); }

bool ScriptableObject::Construct(Arguments, OwnedVariant&) { Throw(E_NOTIMPL); }

ScriptableClass::ScriptableClass()
    : NPClass{.structVersion = NP_CLASS_STRUCT_VERSION,
              .allocate = Allocate,
              .deallocate = [](NPObject* header) { delete Behind(header); },
              .invalidate = [](NPObject* header) { Behind(header)->Invalidate(); },
              .hasMethod = NameSlot<&ScriptableObject::HasMethod>,
              .invoke = InvokeSlot,
              .invokeDefault = CallSlot<&ScriptableObject::InvokeDefault>,
              .hasProperty = NameSlot<&ScriptableObject::HasProperty>,
              .getProperty = GetPropertySlot,
              .setProperty = SetPropertySlot,
              .removeProperty = NameSlot<&ScriptableObject::RemoveProperty>,
              .enumerate = EnumerateSlot,
              .construct = CallSlot<&ScriptableObject::Construct>} {}

ObjectRef Publish(std::unique_ptr<ScriptableObject> object, ScriptableClass& table) {
  const NPP npp = object->npp();
  g_beingPublished = object.release();
  ObjectRef published(NPN_CreateObject(npp, &table));
  object.reset(std::exchange(g_beingPublished, nullptr));  // still ours if the browser never asked
  return published;
}

}  // namespace Dedidav
