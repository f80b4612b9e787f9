#pragma once
// The render library's kinds of component, tagged (engine::Component::typeTag) so that the walks
// made every frame (layout, the draw list, the pointer's targets) find them without a dynamic_cast.
#include <cstdint>

#include "platform/engine/GameObject.h"

namespace render {

enum ComponentTag : std::uint8_t { kRectTransformTag = 1, kCanvasTag, kImageTag, kTextTag };

// The object's first component of T's kind (T::kTag), or null: GetComponent<T> for a tagged T.
template <class T>
T* TaggedComponent(const engine::GameObject& obj) {
  for (const auto& c : obj.components())
    if (c->typeTag() == T::kTag) return static_cast<T*>(c.get());
  return nullptr;
}

inline bool IsGraphicTag(std::uint8_t tag) { return tag == kImageTag || tag == kTextTag; }

}  // namespace render
