// Hands entries from one thread to another, first in, first out.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <stop_token>

namespace Dedidav {

template <class Entry>
class EventQueue {
 public:
  void Push(Entry entry) {
    const std::lock_guard lock(mutex_);
    entries_.push_back(std::move(entry));
    ready_.notify_one();
  }

  // Waits until there is an entry. Gives nothing only when it is stopped.
  std::optional<Entry> Pop(const std::stop_token& stop = {}) {
    std::unique_lock lock(mutex_);
    if (!ready_.wait(lock, stop, [&] { return !entries_.empty(); })) return std::nullopt;
    Entry entry = std::move(entries_.front());
    entries_.pop_front();
    return entry;
  }

 private:
  std::mutex mutex_;
  std::condition_variable_any ready_;
  std::deque<Entry> entries_;
};

}  // namespace Dedidav
