#include "script/event_worker.h"

#include <chrono>
#include <condition_variable>

#include "script/reader_watcher.h"

namespace Dedidav {
namespace {

constexpr std::chrono::milliseconds kPollInterval(200);

}  // namespace

EventWorker& EventWorker::Instance() {
  static EventWorker worker;
  return worker;
}

HRESULT EventWorker::Run(RoundTask task) {
  Request request{std::move(task)};
  std::unique_lock lock(mutex_);
  requests_.push_back(&request);
  StartLocked();
  wake_.notify_all();
  wake_.wait(lock, [&] { return request.result.has_value(); });
  return *request.result;
}

void EventWorker::WatchReaders(std::uintptr_t id, NPP npp, Delivery delivery) {
  const std::lock_guard lock(mutex_);
  watches_.insert_or_assign(id, Watch{npp, delivery});
  StartLocked();
  wake_.notify_all();
}

void EventWorker::SetListening(std::uintptr_t id, bool listening) {
  const std::lock_guard lock(mutex_);
  if (const auto watch = watches_.find(id); watch != watches_.end()) {
    watch->second.listening = listening;
  }
}

void EventWorker::StopWatching(std::uintptr_t id) {
  const std::lock_guard lock(mutex_);
  if (watches_.erase(id) != 0) wake_.notify_all();
}

void EventWorker::Shutdown() {
  std::jthread ending;
  {
    const std::lock_guard lock(mutex_);
    ending = std::move(thread_);
  }
  ending.request_stop();
}

// A thread that has decided to end is joined before the next one starts, so that there is never
// more than one.
void EventWorker::StartLocked() {
  if (working_) return;
  if (thread_.joinable()) thread_.join();  // it has ended its work, and holds no lock
  working_ = true;
  thread_ = std::jthread(std::bind_front(&EventWorker::Work, this));
}

void EventWorker::Work(const std::stop_token& stop) {
  std::unique_ptr<ReaderWatcher> readers;  // while some object watches them
  std::unique_lock lock(mutex_);
  auto nextPoll = std::chrono::steady_clock::now();
  while (!stop.stop_requested()) {
    if (!requests_.empty()) {
      Request& request = *requests_.front();
      requests_.erase(requests_.begin());
      lock.unlock();
      const HRESULT result = Guard([&] { CheckHr(request.task()); });
      lock.lock();
      request.result = result;
      wake_.notify_all();
      continue;
    }
    if (watches_.empty()) break;
    if (!readers) {
      lock.unlock();
      const HRESULT started = Guard([&] {
        auto watcher = std::make_unique<ReaderWatcher>();
        watcher->Start();
        readers = std::move(watcher);
      });
      lock.lock();
      if (started != S_OK) watches_.clear();
      nextPoll = std::chrono::steady_clock::now() + kPollInterval;
      continue;
    }
    const bool woken = wake_.wait_until(lock, stop, nextPoll,
                                        [&] { return !requests_.empty() || watches_.empty(); });
    if (woken || std::chrono::steady_clock::now() < nextPoll) continue;
    if (!PollReaders(lock, *readers)) {
      lock.unlock();
      readers.reset();
      lock.lock();
    }
    nextPoll = std::chrono::steady_clock::now() + kPollInterval;
  }
  working_ = false;
  lock.unlock();
  readers.reset();  // releases the context of the smart-card service
}

// After a change each watch that is still listening gets its call, and the readers are listed
// again for a new start. Gives false when they cannot be.
bool EventWorker::PollReaders(std::unique_lock<std::mutex>& lock, ReaderWatcher& readers) {
  lock.unlock();
  const bool changed = readers.Changed();
  lock.lock();
  if (!changed) return true;
  for (auto watch = watches_.begin(); watch != watches_.end();) {
    if (!watch->second.listening) {
      watch = watches_.erase(watch);
      continue;
    }
    NPN_PluginThreadAsyncCall(watch->second.npp, watch->second.delivery,
                              reinterpret_cast<void*>(watch->first));
    ++watch;
  }
  if (watches_.empty()) return false;
  lock.unlock();
  const HRESULT restarted = Guard([&] { readers.Start(); });
  lock.lock();
  // A listing that fails at its start ends every watch: each one would have failed alike.
  if (restarted != S_OK) watches_.clear();
  return restarted == S_OK;
}

}  // namespace Dedidav
