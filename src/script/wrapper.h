// Script objects whose members come from their class's maps.
#pragma once

#include <concepts>
#include <memory>

#include "script/error_path.h"
#include "script/scriptable_object.h"

namespace Dedidav {

// By itself, the script object of a class that keeps no state.
class MappedScriptableObject : public ScriptableObject {
 public:
  using ScriptableObject::ScriptableObject;

  bool HasMethod(NPIdentifier name) override;
  bool Invoke(NPIdentifier name, Arguments arguments, OwnedVariant& result) override;
  bool HasProperty(NPIdentifier name) override;
  bool GetProperty(NPIdentifier name, OwnedVariant& result) override;
  bool SetProperty(NPIdentifier name, const NPVariant& value) override;
  bool Enumerate(std::vector<NPIdentifier>& names) override;

 private:
  const ScriptableClass& table() const { return *static_cast<const ScriptableClass*>(_class); }
};

// The script face of an implementation object, which several script objects may share.
template <class Impl>
class ScriptableWrapper : public MappedScriptableObject {
 public:
  using Implementation = Impl;

  ScriptableWrapper(NPP npp, std::shared_ptr<Impl> impl)
      : MappedScriptableObject(npp), impl_(std::move(impl)) {}
  explicit ScriptableWrapper(NPP npp) requires std::default_initializable<Impl>
      : ScriptableWrapper(npp, std::make_shared<Impl>()) {}

  Impl& impl() const { return *impl_; }
  const std::shared_ptr<Impl>& GetImplPtr() const { return impl_; }

 private:
  std::shared_ptr<Impl> impl_;
};

// A wrapper that a page can call: list(1) is list.Item(1).
template <class Impl>
class CollectionWrapper : public ScriptableWrapper<Impl> {
 public:
  using ScriptableWrapper<Impl>::ScriptableWrapper;

  bool InvokeDefault(Arguments arguments, OwnedVariant& result) override {
    return this->Invoke(NPN_GetStringIdentifier("Item"), arguments, result);
  }
};

// The script class of an implementation type, as its registration has set it. Through this, code
// that takes or hands out an object needs to know no more than its implementation.
template <class Impl>
struct ScriptClassOf {
  static inline ScriptableClass* table = nullptr;
  static inline std::unique_ptr<ScriptableObject> (*wrap)(NPP, std::shared_ptr<Impl>) = nullptr;
};

// The implementation behind a value; null unless the value is an object of exactly that class.
template <class Impl>
std::shared_ptr<Impl> FindImpl(const NPVariant& value) {
  if (value.type != NPVariantType_Object) return nullptr;
  NPObject* const object = value.value.objectValue;
  if (object->_class != ScriptClassOf<Impl>::table) return nullptr;
  return static_cast<ScriptableWrapper<Impl>*>(object)->GetImplPtr();
}

// A new script object that shares `impl`.
template <class Impl>
ObjectRef HandOut(NPP npp, std::shared_ptr<Impl> impl) {
  using Class = ScriptClassOf<Impl>;
  Require(impl && Class::wrap, E_UNEXPECTED);
  ObjectRef object = Publish(Class::wrap(npp, std::move(impl)), *Class::table);
  if (!object) throw ScriptRefusal{};
  return object;
}

}  // namespace Dedidav
