// The listeners of one script object, and the threads that watch for their events.
#pragma once

#include <functional>
#include <map>
#include <thread>
#include <vector>

#include "script/event_queue.h"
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

// Gives the argument of a round's next event, or an empty one at its end. It runs on the watcher's
// thread while the browser's thread waits, and may throw.
using EventSource = std::function<EventArgument()>;

// Its operations belong to the browser's thread, where all listeners are called too.
class EventDispatcher {
 public:
  explicit EventDispatcher(ScriptableObject& owner);
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;
  ~EventDispatcher();

  // The first listener of an event starts its watcher. One that is added twice is called twice.
  void AddListener(EventName event, NPObject* listener);
  void RemoveListener(EventName event, NPObject* listener);
  bool HasListener(EventName event);

  // Takes all "certloaded" events from `source`, and only then delivers them, so that a listener
  // may do anything with the owner. Throws the failure of the source or of a listener.
  void RunRound(EventSource source);

  // Ends the watchers, drops the events that are on their way, and lets go of the listeners.
  void Stop();

 private:
  struct Round {
    std::vector<EventArgument> events;
    HRESULT result = S_OK;
  };

  void FireEvent(EventName event, const EventArgument& argument);
  static void DeliverTokenInserted(void* id);

  // The watchers' threads.
  void WatchReaders(const std::stop_token& stop);
  void CollectRounds(const std::stop_token& stop);

  ScriptableObject& owner_;
  const std::uintptr_t id_;
  bool stopped_ = false;
  std::mutex lock_;  // guards the listeners, and is never held while the browser is called
  std::multimap<EventName, ObjectRef> listeners_;
  EventQueue<EventSource> triggers_;
  EventQueue<Round> rounds_;
  std::map<EventName, std::jthread> watchers_;
};

}  // namespace Dedidav
