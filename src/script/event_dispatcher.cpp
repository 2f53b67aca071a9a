#include "script/event_dispatcher.h"

#include "base/text.h"
#include "script/event_worker.h"

namespace Dedidav {
namespace {

// A call that was posted to the browser cannot be taken back, and may never come. So it carries a
// number instead of a pointer or anything to free. Only the browser's thread uses these.
std::map<std::uintptr_t, EventDispatcher*> g_dispatchers;
std::uintptr_t g_lastDispatcherId = 0;
int g_roundsDelivering = 0;  // of all objects, since a listener may read another store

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
  listeners_.emplace(event, ObjectRef(NPN_RetainObject(listener)));
  if (event != EventName::kTokenInserted) return;
  if (!std::exchange(watchesReaders_, true)) {
    EventWorker::Instance().WatchReaders(id_, owner_.npp(), DeliverTokenInserted);
  }
  UpdateListening();
}

void EventDispatcher::RemoveListener(EventName event, NPObject* listener) {
  std::vector<ObjectRef> removed;  // released last, since releasing may run the page's code
  for (auto [entry, end] = listeners_.equal_range(event); entry != end;) {
    const auto current = entry++;
    if (current->second.get() == listener) {
      removed.push_back(std::move(listeners_.extract(current).mapped()));
    }
  }
  if (event == EventName::kTokenInserted && watchesReaders_) UpdateListening();
}

void EventDispatcher::RunRound(const EventSource& source) {
  Require(!stopped_, kInvalidState);
  Require(g_roundsDelivering < kDeepestRounds, kRoundsTooDeep);
  EventRound<EventArgument> round;
  CheckHr(EventWorker::Instance().Run([&] {
    return Guard([&] {
      while (EventArgument argument = source()) round.events.push_back(std::move(argument));
    });
  }));
  ++g_roundsDelivering;
  const HRESULT delivered = Guard([&] {
    for (const EventArgument& argument : round.events) FireEvent(EventName::kCertLoaded, argument);
  });
  --g_roundsDelivering;
  CheckHr(delivered);
}

void EventDispatcher::Stop() {
  stopped_ = true;
  g_dispatchers.erase(id_);
  if (watchesReaders_) EventWorker::Instance().StopWatching(id_);
  const auto released = std::exchange(listeners_, {});
}

void EventDispatcher::UpdateListening() {
  EventWorker::Instance().SetListening(id_, HasListener(EventName::kTokenInserted));
}

// Works on a copy of the list, which a listener may change. The first one that fails ends it.
void EventDispatcher::FireEvent(EventName event, const EventArgument& argument) {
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

}  // namespace Dedidav
