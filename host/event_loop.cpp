/*
 * Runs posted calls and timers one by one on the thread that is in Run. The mutex guards only
 * posted_, so timers must be set and cancelled on that thread.
 */
#include "host/event_loop.h"

namespace Dedidav::Host {

void EventLoop::Post(Task task) {
  const std::lock_guard lock(mutex_);
  posted_.push_back(std::move(task));
  posting_.notify_one();
}

int EventLoop::SetTimer(std::chrono::milliseconds delay, const std::function<void(int)>& task) {
  const int id = ++lastTimerId_;
  timers_.emplace(std::chrono::steady_clock::now() + delay, Timer{id, std::bind_front(task, id)});
  return id;
}

void EventLoop::CancelTimer(int id) {
  std::erase_if(timers_, [&](const auto& entry) { return entry.second.id == id; });
}

void EventLoop::Run() {
  while (const Task task = WaitForTask()) task();
}

EventLoop::Task EventLoop::WaitForTask() {
  std::unique_lock lock(mutex_);
  if (!timers_.empty()) {
    posting_.wait_until(lock, timers_.begin()->first, [&] { return !posted_.empty(); });
  }
  // Posted calls go first, even when a timer is already due.
  if (!posted_.empty()) {
    Task task = std::move(posted_.front());
    posted_.pop_front();
    return task;
  }
  // The empty task ends Run.
  return timers_.empty() ? nullptr : std::move(timers_.extract(timers_.begin()).mapped().task);
}

}  // namespace Dedidav::Host
