/*
 * Hands out slot-and-generation ids and retires them when objects die. The Object constructor and
 * destructor drive it, so an id resolves until the base destructor runs.
 */
#include "platform/engine/Object.h"

namespace engine {

std::vector<ObjectRegistry::Slot> ObjectRegistry::slots_(1);
std::vector<std::uint32_t> ObjectRegistry::freeList_;

ObjectId ObjectRegistry::Register(Object* obj) {
  auto& s = slots_;
  auto& f = freeList_;
  std::uint32_t index;
  if (!f.empty()) {
    index = f.back();
    f.pop_back();
  } else {
    index = static_cast<std::uint32_t>(s.size());
    s.push_back({});
  }
  s[index].object = obj;
  return {index, s[index].generation};
}

void ObjectRegistry::Unregister(ObjectId id) {
  auto& s = slots_;
  // The generation test makes a second call with the same id do nothing, so a slot cannot enter
  // the free list twice.
  if (id.index == 0 || id.index >= s.size() || s[id.index].generation != id.generation) return;
  s[id.index].object = nullptr;
  // Makes old ids stale before the slot is reused: after {5,1} dies, the next object there is
  // {5,2}. Wrap-around skips 0, which marks an empty id.
  if (++s[id.index].generation == 0) s[id.index].generation = 1;
  freeList_.push_back(id.index);
}

std::size_t ObjectRegistry::LiveCount() {
  std::size_t n = 0;
  for (const auto& slot : slots_)
    if (slot.object) ++n;
  return n;
}

Object::Object() : id_(ObjectRegistry::Register(this)) {}
Object::~Object() { ObjectRegistry::Unregister(id_); }

}  // namespace engine
