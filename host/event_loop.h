#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

namespace Dedidav::Host {

// A page's timers, and the calls that other threads post to it.
class EventLoop {
 public:
  using Task = std::function<void()>;

  // From any thread.
  void Post(Task task);

  // Gives the timer's number, which `task` gets too.
  int SetTimer(std::chrono::milliseconds delay, const std::function<void(int)>& task);
  void CancelTimer(int id);

  // Runs until no timer is left and nothing has been posted.
  void Run();

 private:
  struct Timer {
    int id;
    Task task;
  };

  Task WaitForTask();

  std::mutex mutex_;
  std::condition_variable posting_;
  std::deque<Task> posted_;  // guarded by mutex_
  std::multimap<std::chrono::steady_clock::time_point, Timer> timers_;
  int lastTimerId_ = 0;
};

}  // namespace Dedidav::Host
