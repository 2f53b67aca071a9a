// The listeners of one script object. The module's one event worker watches for their events.
#pragma once

#include <functional>
#include <map>

#include "script/scriptable_object.h"

namespace Dedidav {

enum class EventName {
  kTokenInserted,  // a smart-card reader came or went; raised between the page's own calls
  kCertLoaded,     // one for each item of a round that the owner runs
};

// Takes any letter case. Another name throws E_INVALIDARG.
EventName ValidateEventName(std::string_view name);

// Makes what a listener is called with, on the browser's thread and anew for each listener.
using EventArgument = std::function<OwnedVariant(NPP)>;

// Gives the argument of a round's next event, or an empty one at its end. It runs on the worker's
// thread while the browser's thread waits, and may throw.
using EventSource = std::function<EventArgument()>;

// How deeply rounds may nest, a listener reading again what raised its event: beyond it the read
// fails with kRoundsTooDeep, well before a browser's limits of recursion or of its stack.
constexpr int kDeepestRounds = 32;
constexpr auto kRoundsTooDeep = HRESULT(0x800703E9);  // ERROR_STACK_OVERFLOW

// Its operations belong to the browser's thread, where all listeners are called too.
class EventDispatcher {
 public:
  explicit EventDispatcher(ScriptableObject& owner);
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;
  ~EventDispatcher();

  // The first "tokeninserted" listener starts the watch of the readers. One that is added twice
  // is called twice.
  void AddListener(EventName event, NPObject* listener);
  void RemoveListener(EventName event, NPObject* listener);
  bool HasListener(EventName event) const { return listeners_.contains(event); }

  // Takes all "certloaded" events from `source`, and only then delivers them, so that a listener
  // may do anything with the owner. Throws the failure of the source or of a listener.
  void RunRound(const EventSource& source);

  // Ends the watch, drops the events that are on their way, and lets go of the listeners.
  void Stop();

 private:
  void FireEvent(EventName event, const EventArgument& argument);
  void UpdateListening();
  static void DeliverTokenInserted(void* id);

  ScriptableObject& owner_;
  const std::uintptr_t id_;
  bool stopped_ = false;
  bool watchesReaders_ = false;  // once only: a watch that has ended stays ended
  std::multimap<EventName, ObjectRef> listeners_;
};

}  // namespace Dedidav
