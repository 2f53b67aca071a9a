// The one thread of the module that watches for the events of all script objects: it takes the
// rounds of "certloaded" events, and lists the smart-card readers for "tokeninserted". It starts
// when it has something to do, and ends when nothing is left: no round on its way and no object
// that watches the readers.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "script/browser.h"

namespace Dedidav {

class ReaderWatcher;

// The events of one round, or the failure that ended it.
template <class Event>
struct EventRound {
  std::vector<Event> events;
  HRESULT result = S_OK;
};

class EventWorker {
 public:
  // Called on the worker's thread with the browser's thread waiting. Gives the failure, if any.
  using RoundTask = std::function<HRESULT()>;

  // A call that the worker posts to the browser's thread when the readers change.
  using Delivery = void (*)(void* id);

  static EventWorker& Instance();

  EventWorker() = default;
  EventWorker(const EventWorker&) = delete;
  EventWorker& operator=(const EventWorker&) = delete;
  ~EventWorker() { Shutdown(); }

  // Runs `task` on the worker's thread, and returns when it is done.
  HRESULT Run(RoundTask task);

  // After each change of the readers, posts `delivery` with `id` to the browser of `npp` while
  // `id` is listening. The first change that finds it not listening, or a listing of the readers
  // that fails at its start, ends its watch for good. No call is posted for `id` once
  // StopWatching has returned.
  void WatchReaders(std::uintptr_t id, NPP npp, Delivery delivery);
  void SetListening(std::uintptr_t id, bool listening);
  void StopWatching(std::uintptr_t id);

  // Waits for the thread to end. The module calls it before it is unloaded.
  void Shutdown();

 private:
  struct Watch {
    NPP npp;
    Delivery delivery;
    bool listening = true;
  };
  struct Request {
    RoundTask task;
    std::optional<HRESULT> result = {};
  };

  void StartLocked();
  void Work(const std::stop_token& stop);
  bool PollReaders(std::unique_lock<std::mutex>& lock, ReaderWatcher& readers);

  std::mutex mutex_;  // guards all below; posted calls are made under it, the browser's never
  std::condition_variable_any wake_;
  std::jthread thread_;
  bool working_ = false;  // false once the thread has decided to end
  std::vector<Request*> requests_;
  std::map<std::uintptr_t, Watch> watches_;
};

}  // namespace Dedidav
