/*
 * Holds the one ad service the program shares, guarded by a single lock, and passes work on to the
 * main thread's queue.
 */
#include "platform/sdk/Ads.h"

#include "platform/engine/MainThread.h"
#include "platform/sdk/HouseAds.h"

namespace sdk {
namespace {
std::mutex g_mutex;
std::shared_ptr<AdService> g_default;
}  // namespace

const char* AppStateName(AppState s) { return s == AppState::Foreground ? "Foreground" : "Background"; }

void AdService::ExecuteOnMainThread(std::function<void()> work) { engine::MainThread::Post(std::move(work)); }

std::shared_ptr<AdService> AdService::Default() {
  std::lock_guard lock(g_mutex);
  // Creating it under the lock gives racing callers the same service; its constructor must not
  // call Default, as the mutex is not recursive.
  if (!g_default) g_default = std::make_shared<HouseAdService>();
  return g_default;
}

void AdService::SetDefault(std::shared_ptr<AdService> service) {
  std::shared_ptr<AdService> old;
  {
    std::lock_guard lock(g_mutex);
    old = std::exchange(g_default, std::move(service));
  }
  // The old service (and its worker) goes outside the lock.
}

std::shared_ptr<HouseAdService> HouseAdService::Active() {
  std::lock_guard lock(g_mutex);
  // Null when the service is of another kind or not yet made; this never creates one.
  return std::dynamic_pointer_cast<HouseAdService>(g_default);
}

}  // namespace sdk
