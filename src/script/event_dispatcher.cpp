#include "script/event_dispatcher.h"

#include "base/text.h"
#include "script/reader_watcher.h"

namespace Dedidav {
namespace {

// A call that was posted to the browser cannot be taken back, and may never come. So it carries a
// number instead of a pointer or anything to free. Only the browser's thread uses these.
std::map<std::uintptr_t, EventDispatcher*> g_dispatchers;
std::uintptr_t g_lastDispatcherId = 0;

}  // namespace

EventName ValidateEventName(std::string_view name) {
  const std::string lower = ToLowerAscii(name);
  if (lower == "tokeninserted") return EventName::kTokenInserted;
  if (lower == "certloaded") return EventName::kCertLoaded;
  Throw(E_INVALIDARG);
}

EventDispatcher::EventDispatcher(ScriptableObject& owner)
    : owner_(owner), id_(++g_lastDispatcherId) {
  g_dispatchers.emplace(id_, this);
}

EventDispatcher::~EventDispatcher() { Stop(); }

void EventDispatcher::AddListener(EventName event, NPObject* listener) {
  Require(!stopped_, kInvalidState);
  ObjectRef reference(NPN_RetainObject(listener));
  const std::lock_guard lock(lock_);
  if (!watchers_.contains(event)) {
    const auto watch = event == EventName::kTokenInserted ? &EventDispatcher::WatchReaders
                                                          : &EventDispatcher::CollectRounds;
    watchers_.emplace(event, std::jthread(std::bind_front(watch, this)));
  }
  listeners_.emplace(event, std::move(reference));
}

void EventDispatcher::RemoveListener(EventName event, NPObject* listener) {
  std::vector<ObjectRef> removed;
  const std::lock_guard lock(lock_);
  for (auto [entry, end] = listeners_.equal_range(event); entry != end;) {
    const auto current = entry++;
    if (current->second.get() == listener) {
      removed.push_back(std::move(listeners_.extract(current).mapped()));
    }
  }
}

bool EventDispatcher::HasListener(EventName event) {
  const std::lock_guard lock(lock_);
  return listeners_.contains(event);
}

void EventDispatcher::RunRound(EventSource source) {
  Require(watchers_.contains(EventName::kCertLoaded), kInvalidState);
  triggers_.Push(std::move(source));
  const Round round = *rounds_.Pop();
  CheckHr(round.result);
  for (const EventArgument& argument : round.events) FireEvent(EventName::kCertLoaded, argument);
}

void EventDispatcher::Stop() {
  stopped_ = true;
  g_dispatchers.erase(id_);
  watchers_.clear();
  const auto released = std::exchange(listeners_, {});
}

// Works on a copy of the list, which a listener may change. The first one that fails ends it.
void EventDispatcher::FireEvent(EventName event, const EventArgument& argument) {
  // Only this thread changes the list, so it reads it without the lock.
  std::vector<ObjectRef> listeners;
  for (auto [entry, end] = listeners_.equal_range(event); entry != end; ++entry) {
    listeners.emplace_back(NPN_RetainObject(entry->second.get()));
  }
  for (const ObjectRef& listener : listeners) {
    if (stopped_) return;
    const OwnedVariant value = argument ? argument(owner_.npp()) : OwnedVariant();
    OwnedVariant ignored;
    Require(NPN_InvokeDefault(owner_.npp(), listener.get(), {&value.get(), argument ? 1u : 0u},
                              ignored.put()),
            E_FAIL);
  }
}

void EventDispatcher::DeliverTokenInserted(void* id) {
  const auto found = g_dispatchers.find(reinterpret_cast<std::uintptr_t>(id));
  if (found == g_dispatchers.end()) return;
  EventDispatcher& dispatcher = *found->second;
  const ObjectRef owner(NPN_RetainObject(&dispatcher.owner_));  // a listener may drop the page's
  Guard([&] { dispatcher.FireEvent(EventName::kTokenInserted, {}); });  // nobody to report to
}

// Ends for good when the readers cannot be listed, or when a change finds nobody listening.
void EventDispatcher::WatchReaders(const std::stop_token& stop) {
  Guard([&] {
    ReaderWatcher readers;
    while (readers.WaitForReaderChange(stop) && HasListener(EventName::kTokenInserted)) {
      NPN_PluginThreadAsyncCall(owner_.npp(), DeliverTokenInserted, reinterpret_cast<void*>(id_));
    }
  });
}

// Every trigger gets its answer, so the browser's thread never waits in vain.
void EventDispatcher::CollectRounds(const std::stop_token& stop) {
  while (const std::optional<EventSource> source = triggers_.Pop(stop)) {
    Round round;
    round.result = Guard([&] {
      while (EventArgument argument = (*source)()) round.events.push_back(std::move(argument));
    });
    rounds_.Push(std::move(round));
  }
}

}  // namespace Dedidav
