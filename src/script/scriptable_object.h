// The base of every object that a page can touch, and the class table that leads the browser to it.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "script/browser.h"

namespace Dedidav {

// The operations answer false for "no such thing". They report a failure by throwing: the class
// table turns it into a script exception.
class ScriptableObject : public NPObject {
 public:
  explicit ScriptableObject(NPP npp) : NPObject{}, npp_(npp) {}
  ScriptableObject(const ScriptableObject&) = delete;
  ScriptableObject& operator=(const ScriptableObject&) = delete;
  virtual ~ScriptableObject() = default;

  virtual void Invalidate() {}
  virtual bool HasMethod(NPIdentifier) { return false; }
  virtual bool Invoke(NPIdentifier, Arguments, OwnedVariant&) { return false; }
  // A call of the object itself, and `new` on it, are E_NOTIMPL unless the class gives them a
  // meaning: a browser that is answered false raises a refusal of its own and leaves the last error
  // naming some earlier call.
  virtual bool InvokeDefault(Arguments, OwnedVariant&);
  virtual bool HasProperty(NPIdentifier) { return false; }
  virtual bool GetProperty(NPIdentifier, OwnedVariant&) { return false; }
  virtual bool SetProperty(NPIdentifier, const NPVariant&) { return false; }
  virtual bool RemoveProperty(NPIdentifier) { return false; }
  virtual bool Enumerate(std::vector<NPIdentifier>&) { return false; }
  virtual bool Construct(Arguments, OwnedVariant&);

  NPP npp() const { return npp_; }

 private:
  NPP npp_;
};

// How a member's arguments are counted, and what happens once they are converted.
struct CallRules {
  static constexpr int kAllParameters = -1;
  static constexpr int kAnyNumber = INT32_MAX;

  int required = kAllParameters;  // parameters beyond those given are 0, false or empty
  int accepted = kAllParameters;  // arguments beyond the parameters are not looked at
  bool parentsDialogs = false;    // the provider may open a dialog: see SetCspParentWindow
};

// For a method without parameters that ignores whatever it is given.
constexpr CallRules kIgnoresArguments{.accepted = CallRules::kAnyNumber};

// A method, a getter or a setter.
using Handler = OwnedVariant (*)(ScriptableObject& self, Arguments, const CallRules&);

struct MethodEntry {
  Handler handler;
  CallRules rules;
};

struct PropertyEntry {
  Handler getter;  // null: write-only
  Handler setter;  // null: read-only
};

using MethodMap = std::map<NPIdentifier, MethodEntry>;
using PropertyMap = std::map<NPIdentifier, PropertyEntry>;

// One script class. It is filled by the class's registration, and constant afterwards.
struct ScriptableClass : NPClass {
  ScriptableClass();

  // Makes the object that a ProgID stands for; throws to refuse.
  std::unique_ptr<ScriptableObject> (*create)(NPP) = nullptr;
  MethodMap methods;
  PropertyMap properties;
};

// Hands a finished object to the browser as one of class `table`. Null when the browser takes none.
ObjectRef Publish(std::unique_ptr<ScriptableObject> object, ScriptableClass& table);

}  // namespace Dedidav
