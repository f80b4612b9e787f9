#pragma once
// SDK handlers may run on the SDK's thread, after the behaviour that attached them has gone. They
// reach it only through this guard: the behaviour releases it when it is destroyed, and it cannot
// be destroyed while a handler runs.
#include <memory>
#include <mutex>

template <class T>
class AdHandlerGuard {
 public:
  explicit AdHandlerGuard(T* owner) : owner_(owner) {}
  template <class F>
  void Run(F&& fn) {
    std::lock_guard lock(mutex_);
    if (owner_) fn(*owner_);
  }
  void Release() {
    std::lock_guard lock(mutex_);
    owner_ = nullptr;
  }
  static std::shared_ptr<AdHandlerGuard> Make(T* owner) { return std::make_shared<AdHandlerGuard>(owner); }

 private:
  std::recursive_mutex mutex_;
  T* owner_;
};
