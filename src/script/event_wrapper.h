// The script face of an object that raises events. Its class binds the two handlers:
//
//   .Method<&Wrapper::addEventListener>("addEventListener", kListenerRules)
#pragma once

#include "script/event_dispatcher.h"
#include "script/wrapper.h"

namespace Dedidav {

// The third argument, a Bool as in the DOM, is optional and means nothing here.
constexpr CallRules kListenerRules{.required = 2};

template <class Impl>
class EventScriptableWrapper : public ScriptableWrapper<Impl> {
 public:
  using ScriptableWrapper<Impl>::ScriptableWrapper;

  void addEventListener(std::string_view type, const NPVariant& listener, bool /*capture*/) {
    Require(listener.type == NPVariantType_Object, E_INVALIDARG);
    dispatcher_.AddListener(ValidateEventName(type), listener.value.objectValue);
  }

  void removeEventListener(std::string_view type, const NPVariant& listener, bool /*capture*/) {
    const bool isObject = listener.type == NPVariantType_Object;
    dispatcher_.RemoveListener(ValidateEventName(type),
                               isObject ? listener.value.objectValue : nullptr);
  }

  // The page is going away, and may do so before it has let go of this object.
  void Invalidate() override { dispatcher_.Stop(); }

 protected:
  EventDispatcher& dispatcher() { return dispatcher_; }

 private:
  EventDispatcher dispatcher_{*this};
};

}  // namespace Dedidav
