#include "platform/engine/Object.h"

namespace engine {

std::vector<ObjectRegistry::Slot>& ObjectRegistry::slots() {
  static std::vector<Slot> s(1);  // slot 0 stays unused
  return s;
}

std::vector<std::uint32_t>& ObjectRegistry::freeList() {
  static std::vector<std::uint32_t> f;
  return f;
}

ObjectId ObjectRegistry::Register(Object* obj) {
  auto& s = slots();
  auto& f = freeList();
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
  auto& s = slots();
  if (id.index == 0 || id.index >= s.size() || s[id.index].generation != id.generation) return;
  s[id.index].object = nullptr;
  if (++s[id.index].generation == 0) s[id.index].generation = 1;
  freeList().push_back(id.index);
}

std::size_t ObjectRegistry::LiveCount() {
  std::size_t n = 0;
  for (const auto& slot : slots())
    if (slot.object) ++n;
  return n;
}

Object::Object() : id_(ObjectRegistry::Register(this)) {}
Object::~Object() { ObjectRegistry::Unregister(id_); }

}  // namespace engine
