#pragma once
// A typed event an object raises for whoever listens: Add returns a token that Remove takes.
// Raising runs a copy of the list, so a listener may add or remove listeners while it runs.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Signal {
 public:
  using Handler = std::function<void(Args...)>;

  int Add(Handler fn) {
    listeners_.push_back({++lastToken_, std::move(fn)});
    return lastToken_;
  }
  void Remove(int token) {
    std::erase_if(listeners_, [token](const Entry& e) { return e.token == token; });
  }
  void Raise(Args... args) const {
    const auto copy = listeners_;
    for (const Entry& e : copy)
      if (e.fn) e.fn(args...);
  }
  std::size_t listenerCount() const { return listeners_.size(); }
  void Clear() { listeners_.clear(); }

 private:
  struct Entry {
    int token;
    Handler fn;
  };
  std::vector<Entry> listeners_;
  int lastToken_ = 0;
};

}  // namespace engine
