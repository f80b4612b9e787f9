#pragma once
// The map's content (Resources/Map/map.json): the view's bounds, the road's waypoints in order,
// each level node on one of them (its path pivot), the avatar's speed, and how many levels share
// a background theme.
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

struct MapLayout {
  struct Node {
    int number = 0;
    int waypoint = 0;
  };
  engine::Rect bounds;
  int themeEvery = 20;
  float speed = 5.0f;
  bool curved = true;
  std::vector<engine::Vec2> waypoints;
  std::vector<Node> nodes;

  engine::Vec2 NodePosition(const Node& n) const { return waypoints[static_cast<std::size_t>(n.waypoint)]; }

  // Reads and checks a layout text; nullopt with the reason (naming `file` and the field).
  static std::optional<MapLayout> FromJson(const std::string& text, const std::string& file, std::string& error);
  // Resources/Map/map.json.
  static std::optional<MapLayout> Load(std::string& error);
};
