/*
 * Runs once at start: cuts the first "Level" out of the grandparent's name and shows the rest;
 * without a grandparent or text component nothing changes.
 */
#include "map/MapLevelNumber.h"

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/render/Graphic.h"

void MapLevelNumber::Start() {
  engine::Transform* parent = transform().parent();
  engine::Transform* grand = parent ? parent->parent() : nullptr;
  auto* label = GetComponent<render::Text>();
  if (!grand || !label) return;
  std::string name = grand->gameObject()->name();
  if (auto at = name.find("Level"); at != std::string::npos) name.erase(at, 5);
  label->text = name;
}
