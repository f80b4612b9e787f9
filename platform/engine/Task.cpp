#include "platform/engine/Task.h"

#include <condition_variable>
#include <deque>
#include <thread>

namespace engine {
namespace {

// One background thread with a queue. Started on first use; at exit it finishes the job in hand,
// drops the rest and is joined.
class Worker {
 public:
  ~Worker() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      queue_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  void Push(std::function<void()> job) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      queue_.push_back(std::move(job));
      if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_all();
  }

  void WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return stopping_ || (queue_.empty() && !busy_); });
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) break;
      std::function<void()> job = std::move(queue_.front());
      queue_.pop_front();
      busy_ = true;
      lock.unlock();
      job();
      job = nullptr;  // release what it captured off the lock
      lock.lock();
      busy_ = false;
      if (queue_.empty()) idle_.notify_all();
    }
    busy_ = false;
    idle_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> queue_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;  // last: started after the rest exists
};

Worker& TheWorker() {
  static Worker w;
  return w;
}

}  // namespace

namespace detail {
void RunOnWorker(std::function<void()> job) { TheWorker().Push(std::move(job)); }
}  // namespace detail

void WaitForBackgroundWork() { TheWorker().WaitIdle(); }

}  // namespace engine
