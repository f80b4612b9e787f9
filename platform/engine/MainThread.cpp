/*
 * Collects work under a mutex and runs it in posting order on whichever thread calls Drain.
 */
#include "platform/engine/MainThread.h"

#include <mutex>
#include <vector>

namespace engine {
namespace {
std::mutex g_mutex;
std::vector<std::function<void()>> g_queue;
std::function<void()> g_wake;
}  // namespace

void MainThread::Post(std::function<void()> work) {
  std::function<void()> wake;
  {
    std::lock_guard lock(g_mutex);
    g_queue.push_back(std::move(work));
    wake = g_wake;
  }
  // Called on a copy and outside the lock, so the hook may itself use Pending or SetWakeHook
  // without deadlocking.
  if (wake) wake();
}

void MainThread::SetWakeHook(std::function<void()> hook) {
  std::lock_guard lock(g_mutex);
  g_wake = std::move(hook);
}

void MainThread::Drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(g_mutex);
    batch.swap(g_queue);
  }
  // Runs unlocked, so work may post more.
  for (auto& work : batch) work();
}

std::size_t MainThread::Pending() {
  std::lock_guard lock(g_mutex);
  return g_queue.size();
}

void MainThread::Clear() {
  std::lock_guard lock(g_mutex);
  g_queue.clear();
}

}  // namespace engine
