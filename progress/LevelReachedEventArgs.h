#pragma once
// The map's events: a level node was chosen (LevelSelected) or the avatar arrived at one
// (LevelReached). Declared here, below the map, because the player state listens to LevelSelected. Add returns a token that Remove takes; raising runs a copy of the list, so a
// listener may subscribe or leave while it runs.
#include <functional>
#include <utility>
#include <vector>

class LevelsMap;

struct LevelReachedEventArgs {
  int Number = 0;
};

class LevelReachedEvent {
 public:
  using Handler = std::function<void(LevelsMap* sender, const LevelReachedEventArgs& args)>;
  int Add(Handler fn) {
    listeners_.push_back({++lastToken_, std::move(fn)});
    return lastToken_;
  }
  void Remove(int token) {
    std::erase_if(listeners_, [token](const Entry& e) { return e.token == token; });
  }
  void Invoke(LevelsMap* sender, const LevelReachedEventArgs& args) const {
    const auto copy = listeners_;
    for (const Entry& e : copy)
      if (e.fn) e.fn(sender, args);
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
