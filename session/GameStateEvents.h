#pragma once
// The session's events: a list of no-argument callbacks. Add returns a token that Remove takes,
// since callbacks cannot be compared. Raising runs a copy of the list, so a listener may add or
// remove listeners while it runs; raising with no listener does nothing.
#include <functional>
#include <utility>
#include <vector>

using GameStateEvents = std::function<void()>;

class GameStateEvent {
 public:
  int Add(GameStateEvents fn) {
    listeners_.push_back({++lastToken_, std::move(fn)});
    return lastToken_;
  }
  void Remove(int token) {
    std::erase_if(listeners_, [token](const Entry& e) { return e.token == token; });
  }
  void Invoke() const {
    const auto copy = listeners_;
    for (const Entry& e : copy)
      if (e.fn) e.fn();
  }
  std::size_t listenerCount() const { return listeners_.size(); }
  void Clear() { listeners_.clear(); }

 private:
  struct Entry {
    int token;
    GameStateEvents fn;
  };
  std::vector<Entry> listeners_;
  int lastToken_ = 0;
};
