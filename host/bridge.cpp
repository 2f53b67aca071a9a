/*
 * Carries values both ways between Duktape and the module. A module's call on a ScriptObject goes
 * through its NPClass table and WithScriptObject to RunForModule, where a script error stops. A
 * script's use of a plug-in object goes through the proxy's traps or CallObject to a ModuleCall,
 * whose Finish turns the outcome into a value or an Error. The heap stash is the shared state: it
 * holds an entry for each live ScriptObject and the one table of traps. References are counted: a
 * proxy's target holds one until its finalizer runs, a ModuleCall until it is destroyed.
 */
#include "host/bridge.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "base/text.h"
#include "host/browser_functions.h"
#include "host/engine_text.h"

namespace Dedidav::Host {
namespace {

// Hidden properties, which a script cannot see and which a proxy takes from its target.
constexpr const char* kNativeKey = DUK_HIDDEN_SYMBOL("native");
// Set on the functions that GetTrap makes. It holds the proxy's target, so a method that the
// script has kept also keeps the plug-in object alive.
constexpr const char* kOwnerKey = DUK_HIDDEN_SYMBOL("owner");
constexpr const char* kNameKey = DUK_HIDDEN_SYMBOL("name");
// Needs no hidden symbol, as it is a key of the heap stash, which scripts cannot reach.
constexpr const char* kTrapsKey = "traps";

// Gives null when the property is missing or is no pointer, and leaves the stack as it was.
void* GetPointer(duk_context* context, duk_idx_t object, const char* key) {
  duk_get_prop_string(context, object, key);
  void* const pointer = duk_get_pointer(context, -1);
  duk_pop(context);
  return pointer;
}

// The plug-in object behind a proxy or its target; null for any other object.
NPObject* NativeAt(duk_context* context, duk_idx_t index) {
  return static_cast<NPObject*>(GetPointer(context, index, kNativeKey));
}

// Script objects, as the module sees them

struct ScriptObject : NPObject {
  duk_context* context;
  // Borrowed: it is valid only while the stash entry keeps the script object from being collected.
  void* heapPointer;

  // The stash holds [the script object, this] under this key. That keeps the script object alive,
  // and gives the module the same NPObject each time, as removing a listener needs.
  static std::string StashKey(void* heapPointer) { return Format("%p", heapPointer); }
};

// Expects the function and `this` on the stack.
void CallScript(duk_context* context, std::span<const NPVariant> arguments) {
  // Duktape promises a C function only a limited number of free stack slots, and the module
  // chooses how many arguments there are.
  duk_require_stack(context, static_cast<duk_idx_t>(arguments.size()));
  for (const NPVariant& argument : arguments) PushVariant(context, argument);
  duk_call_method(context, static_cast<duk_idx_t>(arguments.size()));
}

// Runs `code` with the script object on top of the stack.
template <class Code>
bool WithScriptObject(NPObject* header, NPVariant* result, Code code) {
  // The cast holds because these functions are reached only through g_scriptObjectClass, which
  // RetainObjectAt gives to ScriptObjects alone. `code` must leave its result on top of the stack,
  // where RunForModule takes it.
  const auto& object = *static_cast<ScriptObject*>(header);
  return RunForModule(object.context, result, [&] {
    duk_push_heapptr(object.context, object.heapPointer);
    code(object.context);
  });
}

// Entries that are not set here stay null: the module can call a script object and read its
// properties, but not set them. The traps below never meet these nulls, since PushObject gives a
// script object back as itself and not as a proxy.
NPClass MakeScriptObjectClass() {
  NPClass table{};
  table.structVersion = NP_CLASS_STRUCT_VERSION;
  table.deallocate = [](NPObject* header) {
    // Takes over the object that RetainObjectAt made with new. It is deleted at the end of the
    // function, after its address has served to remove the stash entry. From then on the engine
    // may collect the script object.
    const std::unique_ptr<ScriptObject> object(static_cast<ScriptObject*>(header));
    duk_push_heap_stash(object->context);
    duk_del_prop_string(object->context, -1, ScriptObject::StashKey(object->heapPointer).c_str());
    duk_pop(object->context);
  };
  table.invoke = [](NPObject* object, NPIdentifier name, const NPVariant* arguments,
                    std::uint32_t count, NPVariant* result) {
    return WithScriptObject(object, result, [&](duk_context* context) {
      duk_get_prop_string(context, -1, NameOf(name));
      // The stack goes from [object, function] to [function, object], so the object becomes
      // `this`.
      duk_swap_top(context, -2);
      CallScript(context, {arguments, count});
    });
  };
  table.invokeDefault = [](NPObject* object, const NPVariant* arguments, std::uint32_t count,
                           NPVariant* result) {
    return WithScriptObject(object, result, [&](duk_context* context) {
      duk_push_undefined(context);
      CallScript(context, {arguments, count});
    });
  };
  table.getProperty = [](NPObject* object, NPIdentifier name, NPVariant* result) {
    return WithScriptObject(object, result, [&](duk_context* context) {
      duk_get_prop_string(context, -1, NameOf(name));
    });
  };
  return table;
}

NPClass g_scriptObjectClass = MakeScriptObjectClass();

// Gives a reference that the caller must release. A plug-in object comes back as the very NPObject
// behind its proxy. Any other object gets a ScriptObject on its first crossing, and the same one
// again as long as the module holds it.
NPObject* RetainObjectAt(duk_context* context, duk_idx_t index) {
  if (NPObject* const native = NativeAt(context, index)) return RetainObject(native);
  void* const heapPointer = duk_require_heapptr(context, index);
  const std::string key = ScriptObject::StashKey(heapPointer);
  NPObject* object = nullptr;
  duk_push_heap_stash(context);
  // Pushes a value even when the key is missing, namely undefined. So both branches end with two
  // values to pop, and the new entry finds the stash at -3.
  if (duk_get_prop_string(context, -1, key.c_str())) {
    object = RetainObject(static_cast<NPObject*>(GetPointer(context, -1, "1")));
  } else {
    // The count starts at 1, which is the caller's reference. The stash entry holds a bare pointer
    // and counts for nothing, so the module's last release can free the object.
    object = new ScriptObject{{&g_scriptObjectClass, 1}, context, heapPointer};
    duk_push_bare_object(context);
    duk_push_heapptr(context, heapPointer);
    duk_put_prop_string(context, -2, "0");
    duk_push_pointer(context, object);
    duk_put_prop_string(context, -2, "1");
    duk_put_prop_string(context, -3, key.c_str());
  }
  duk_pop_2(context);
  return object;
}

NPVariant NumberToVariant(double number) {
  // 3.0 becomes Int32 3, while 3.5 and 2147483648 stay Double. NaN fails the first comparison and
  // infinity the range, so the cast only sees values that fit.
  if (number == std::trunc(number) && number >= INT32_MIN && number <= INT32_MAX) {
    return {NPVariantType_Int32, {.intValue = static_cast<std::int32_t>(number)}};
  }
  return {NPVariantType_Double, {.doubleValue = number}};
}

// The text of a String stays the engine's; the reference to an Object is the caller's to release.
NPVariant BorrowVariant(duk_context* context, duk_idx_t index) {
  // Undefined ends up in the default case as Void, and so do engine types without a counterpart
  // here, such as buffers.
  switch (duk_get_type(context, index)) {
    case DUK_TYPE_NULL:
      return {NPVariantType_Null, {}};
    case DUK_TYPE_BOOLEAN:
      return {NPVariantType_Bool, {.boolValue = duk_get_boolean(context, index) != 0}};
    case DUK_TYPE_NUMBER:
      return NumberToVariant(duk_get_number(context, index));
    case DUK_TYPE_STRING: {
      // The view points into the string on the stack, so the value must stay at this index while
      // the variant is in use.
      const std::string_view text = ToText(context, index);
      return {NPVariantType_String, {.stringValue = {text.data(), std::uint32_t(text.size())}}};
    }
    case DUK_TYPE_OBJECT:
      return {NPVariantType_Object, {.objectValue = RetainObjectAt(context, index)}};
    default:
      return {};
  }
}

// For values that outlive the stack: the module gets text of its own. It comes from malloc because
// ReleaseVariant and the table's memfree give it to free. The extra byte keeps the size above zero
// for an empty string; it is not set, as UTF8Length alone marks the end.
NPVariant CopyVariant(duk_context* context, duk_idx_t index) {
  NPVariant value = BorrowVariant(context, index);
  if (value.type == NPVariantType_String) {
    NPString& text = value.value.stringValue;
    auto* const copy = static_cast<char*>(std::malloc(text.UTF8Length + 1));
    std::copy_n(text.UTF8Characters, text.UTF8Length, copy);
    text.UTF8Characters = copy;
  }
  return value;
}

// Plug-in objects, as the script sees them

// One call into the module, with the stack's values from `first` up to `end` as arguments.
class ModuleCall {
 public:
  ModuleCall(duk_context* context, duk_idx_t first, duk_idx_t end) : context_(context) {
    for (duk_idx_t i = first; i < end; ++i) arguments_.push_back(BorrowVariant(context, i));
  }
  // A copy would release the same references a second time.
  ModuleCall(const ModuleCall&) = delete;
  ModuleCall& operator=(const ModuleCall&) = delete;
  ~ModuleCall() {
    ReleaseVariant(&result_);
    // Borrowed strings belong to the engine and must not reach free, so only the objects are
    // released.
    for (NPVariant& argument : arguments_) {
      if (argument.type == NPVariantType_Object) ReleaseVariant(&argument);
    }
  }

  const NPVariant* arguments() const { return arguments_.data(); }
  std::uint32_t count() const { return static_cast<std::uint32_t>(arguments_.size()); }
  NPVariant* result() { return &result_; }

  // Pushes the result, or throws what the module raised.
  duk_ret_t Finish(bool succeeded) {
    // Taken whatever the outcome, so that an exception cannot linger and surface in a later call.
    // One that was raised wins even if the module reported success.
    const std::optional<std::string> raised = TakeRaisedException();
    if (succeeded && !raised) {
      PushVariant(context_, result_);
      return 1;
    }
    duk_get_global_string(context_, "Error");
    PushText(context_, raised.value_or("The plug-in object refused the call"));
    duk_new(context_, 1);
    return duk_throw(context_);
  }

 private:
  duk_context* context_;
  std::vector<NPVariant> arguments_;
  NPVariant result_{};
};

// The arguments are gathered before anything is pushed, so they are just what the script passed.
// The object comes from the function's owner and not from `this`, so `const f = object.method;
// f()` still reaches the right object.
duk_ret_t CallMethod(duk_context* context) {
  ModuleCall call(context, 0, duk_get_top(context));
  duk_push_current_function(context);
  const NPIdentifier name = GetPointer(context, -1, kNameKey);
  duk_get_prop_string(context, -1, kOwnerKey);
  NPObject* const object = NativeAt(context, -1);
  return call.Finish(
      object->_class->invoke(object, name, call.arguments(), call.count(), call.result()));
}

// `new object(…)` is a construction, as a browser makes it, and `object(…)` a default call.
duk_ret_t CallObject(duk_context* context) {
  const bool constructs = duk_is_constructor_call(context);
  ModuleCall call(context, 0, duk_get_top(context));
  duk_push_current_function(context);
  NPObject* const object = NativeAt(context, -1);
  const auto slot = constructs ? object->_class->construct : object->_class->invokeDefault;
  // A class without the entry counts as a refusal, which Finish throws as an Error.
  return call.Finish(slot != nullptr &&
                     slot(object, call.arguments(), call.count(), call.result()));
}

// What a trap is asked about: its first two arguments are the target and the key. Names that the
// plug-in object lacks are ordinary properties of the target, as they are of a page's element.
struct Member {
  explicit Member(duk_context* context)
      : object(NativeAt(context, 0)),
        name(IdentifierOf(duk_is_symbol(context, 1) ? "" : duk_to_string(context, 1))) {}

  bool IsProperty() const { return object->_class->hasProperty(object, name); }
  bool IsMethod() const { return object->_class->hasMethod(object, name); }

  NPObject* object;
  NPIdentifier name;
};

// Asks the module for a property first, then for a method, and last looks at the target itself.
// The trap is registered with two arguments, which cuts off the receiver and leaves the key on
// top, where duk_get_prop expects it.
duk_ret_t GetTrap(duk_context* context) {
  const Member member(context);
  if (member.IsProperty()) {
    ModuleCall call(context, 0, 0);
    return call.Finish(
        member.object->_class->getProperty(member.object, member.name, call.result()));
  }
  if (!member.IsMethod()) {
    duk_get_prop(context, 0);
    return 1;
  }
  // Each read of a method makes a new function, which carries the target and the name that
  // CallMethod looks up.
  duk_push_c_function(context, CallMethod, DUK_VARARGS);
  duk_dup(context, 0);
  duk_put_prop_string(context, -2, kOwnerKey);
  duk_push_pointer(context, member.name);
  duk_put_prop_string(context, -2, kNameKey);
  return 1;
}

duk_ret_t SetTrap(duk_context* context) {
  const Member member(context);
  if (member.IsProperty()) {
    ModuleCall call(context, 2, 3);
    // Called for the Error that it may throw; the value it pushes is covered by the `true` below.
    // That is needed because a falsy answer from a set trap is a TypeError in strict code.
    call.Finish(member.object->_class->setProperty(member.object, member.name, call.arguments()));
  } else {
    // Takes the key and the value from the top of the stack, which works because the trap is
    // registered with three arguments and so gets no receiver.
    duk_put_prop(context, 0);
  }
  duk_push_true(context);
  return 1;
}

duk_ret_t HasTrap(duk_context* context) {
  const Member member(context);
  duk_push_boolean(context, member.IsProperty() || member.IsMethod() || duk_has_prop(context, 0));
  return 1;
}

duk_ret_t OwnKeysTrap(duk_context* context) {
  NPObject* const object = NativeAt(context, 0);
  NPIdentifier* names = nullptr;
  std::uint32_t count = 0;
  object->_class->enumerate(object, &names, &count);
  // The module allocates the list with the table's memalloc, which is malloc, so free returns it.
  const std::unique_ptr<NPIdentifier, decltype(&std::free)> owner(names, std::free);
  duk_push_array(context);
  for (std::uint32_t i = 0; i < count; ++i) {
    duk_push_string(context, NameOf(names[i]));
    duk_put_prop_index(context, -2, i);
    // Duktape lists only those of the keys that the target has too.
    duk_push_undefined(context);
    // The undefined is only a placeholder: for a name that the module reports as a property or a
    // method, GetTrap asks the module and not the target.
    duk_put_prop_string(context, 0, NameOf(names[i]));
  }
  return 1;
}

// The finalizer of a proxy's target. The pointer is removed before the release, so a second run on
// the same target finds null and does not release twice.
duk_ret_t ReleaseNative(duk_context* context) {
  if (NPObject* const object = NativeAt(context, 0)) {
    duk_del_prop_string(context, 0, kNativeKey);
    ReleaseObject(object);
  }
  return 0;
}

// Leaves the table of traps on the stack. It is made on first use and then shared by the heap's
// proxies, since the traps find their object through the target.
void PushTraps(duk_context* context) {
  constexpr duk_function_list_entry kTraps[] = {{"get", GetTrap, 2},
                                                {"set", SetTrap, 3},
                                                {"has", HasTrap, 2},
                                                {"ownKeys", OwnKeysTrap, 1},
                                                {}};
  duk_push_heap_stash(context);
  if (!duk_get_prop_string(context, -1, kTrapsKey)) {
    duk_pop(context);
    duk_push_bare_object(context);
    duk_put_function_list(context, -1, kTraps);
    duk_dup_top(context);
    duk_put_prop_string(context, -3, kTrapsKey);
  }
  duk_remove(context, -2);
}

void PushObject(duk_context* context, NPObject* object) {
  if (object->_class == &g_scriptObjectClass) {
    // The script gets its own object back, so it compares equal to the one it passed in.
    duk_push_heapptr(context, static_cast<ScriptObject*>(object)->heapPointer);
    return;
  }
  duk_push_c_function(context, CallObject, DUK_VARARGS);  // a function, so that it can be called
  // This reference belongs to the target, and ReleaseNative gives it back. Pushing the same object
  // twice makes two proxies with one reference each.
  duk_push_pointer(context, RetainObject(object));
  duk_put_prop_string(context, -2, kNativeKey);
  duk_push_c_function(context, ReleaseNative, 1);
  duk_set_finalizer(context, -2);
  PushTraps(context);
  // Replaces the target and the traps on the stack with the proxy.
  duk_push_proxy(context, 0);
}

}  // namespace

// Does not take over `value`: text is copied into the engine and a plug-in object gets a further
// reference, so the caller still releases its own.
void PushVariant(duk_context* context, const NPVariant& value) {
  switch (value.type) {
    case NPVariantType_Void:
      return duk_push_undefined(context);
    case NPVariantType_Null:
      return duk_push_null(context);
    case NPVariantType_Bool:
      return duk_push_boolean(context, value.value.boolValue);
    case NPVariantType_Int32:
      return duk_push_int(context, value.value.intValue);
    case NPVariantType_Double:
      return duk_push_number(context, value.value.doubleValue);
    case NPVariantType_String:
      return PushText(context,
                      {value.value.stringValue.UTF8Characters, value.value.stringValue.UTF8Length});
    case NPVariantType_Object:
      return PushObject(context, value.value.objectValue);
  }
}

bool RunForModule(duk_context* context, NPVariant* result, const std::function<void()>& code) {
  // The copy is made inside the protected call too, since converting a value can throw as well as
  // running the script.
  std::function<void()> body = [&] {
    code();
    *result = CopyVariant(context, -1);
  };
  const auto run = [](duk_context*, void* function) {
    (*static_cast<std::function<void()>*>(function))();
    return 0;
  };
  *result = {};
  // Leaves exactly one value on the stack, the error after a failure and undefined otherwise, so
  // the pop below suits both cases. After an error *result usually still holds the Void set above.
  const bool succeeded = duk_safe_call(context, run, &body, 0, 1) == DUK_EXEC_SUCCESS;
  if (!succeeded) std::fprintf(stderr, "%s\n", duk_safe_to_string(context, -1));
  duk_pop(context);
  return succeeded;
}

}  // namespace Dedidav::Host
