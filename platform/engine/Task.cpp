#include "platform/engine/Task.h"

#include "platform/engine/WorkerThread.h"

namespace engine {
namespace {

// Started on first use; at exit it finishes the job in hand, drops the rest and is joined.
WorkerThread& TheWorker() {
  static WorkerThread w;
  return w;
}

}  // namespace

namespace detail {
void RunOnWorker(std::function<void()> job) { TheWorker().Post(std::move(job)); }
}  // namespace detail

void WaitForBackgroundWork() { TheWorker().WaitIdle(); }

}  // namespace engine
