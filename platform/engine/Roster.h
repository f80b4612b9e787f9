#pragma once
// A list of live things in the order they joined, for the systems that walk every renderer or
// particle system each frame. Joining and leaving take constant time: a leaver leaves a gap that
// the next read closes in one pass, so destroying a board's pieces never searches the list.
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

template <class T>
class Roster {
 public:
  // `slot` lives in the item and is kept up to date by the roster.
  void Add(T* item, std::size_t& slot) {
    if (gaps_ > 64 && gaps_ * 2 > entries_.size()) Close();  // nobody read it for a while
    slot = entries_.size();
    entries_.push_back({item, &slot});
    items_.push_back(item);
  }
  void Remove(T* item, const std::size_t& slot) {
    if (slot >= entries_.size() || entries_[slot].item != item) return;
    entries_[slot] = {};
    items_[slot] = nullptr;
    ++gaps_;
  }
  // Every item, in joining order, without gaps.
  const std::vector<T*>& items() {
    if (gaps_ > 0) Close();
    return items_;
  }

 private:
  struct Entry {
    T* item = nullptr;
    std::size_t* slot = nullptr;
  };
  void Close() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (!entries_[i].item) continue;
      *entries_[i].slot = kept;
      items_[kept] = entries_[i].item;
      entries_[kept++] = entries_[i];
    }
    entries_.resize(kept);
    items_.resize(kept);
    gaps_ = 0;
  }
  std::vector<Entry> entries_;
  std::vector<T*> items_;
  std::size_t gaps_ = 0;
};

}  // namespace engine
