#pragma once
// A background thread with its own queue of jobs, run in the order they were queued. The tasks'
// background work has one; a slow service (password hashes, downloads waiting for a time-out) has
// its own, so it never holds up the others. The destructor finishes the job in hand, drops the rest
// and joins.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

class WorkerThread {
 public:
  WorkerThread() = default;
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  void Post(std::function<void()> job);
  // Waits until the queue is empty and no job runs (tests).
  void WaitIdle();

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<std::function<void()>> queue_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace engine
