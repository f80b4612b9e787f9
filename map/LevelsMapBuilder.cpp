/*
 * Turns a MapLayout into a tree of game objects under one LevelsMap root. Loading and building are
 * split: the overload that takes an error text reads the layout, and the other does all the
 * construction. Waypoint objects come before the level nodes, because a node finds its pivot by
 * index in the finished path, and the avatar's mover then follows that same path. World pictures
 * are made by one helper and stacked by the Order values. The layout must hold at least one
 * waypoint, and each node's waypoint index must lie within the list, since both are used here
 * without a check.
 */
#include "map/LevelsMapBuilder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "levels/LevelFile.h"
#include "map/LevelsMap.h"
#include "map/MapCamera.h"
#include "map/MapLevelNumber.h"
#include "map/MapStatusBar.h"
#include "map/MapTargetIcon.h"
#include "map/Path.h"
#include "map/WaypointsMover.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Assets.h"
#include "platform/render/Canvas.h"
#include "platform/render/Graphic.h"
#include "platform/render/RectTransform.h"
#include "platform/render/Selectable.h"
#include "platform/render/SpriteRenderer.h"
#include "progress/InitScript.h"
#include "progress/LivesRefillLabel.h"
#include "progress/LifeRefillClock.h"

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// Drawing order, back to front.
// A locked node still shows its number, over the grey face with the padlock badge.
enum Order { kBackground = -20, kRoad = -10, kNode = 0, kLock = 1, kNumber = 2, kBadge = 3, kAvatar = 10 };

constexpr float kTile = 8.0f;          // a background tile is 8 × 8 world units
constexpr float kDotSpacing = 0.34f;   // road dots, world units apart
constexpr float kNodeClearance = 0.55f;  // no road dot under a node

// Position and scale are local to the parent. An empty picture name leaves the renderer without a
// sprite, which the goal badge relies on: its candidate pictures go to MapTargetIcon instead.
GameObject* Sprite(const std::string& name, GameObject* parent, const std::string& picture, Vec3 at, float scale,
                   int order) {
  GameObject* go = GameObject::Create(name, &parent->transform());
  go->transform().SetLocalPosition(at);
  go->transform().SetLocalScale({scale, scale, 1});
  auto* r = go->AddComponent<render::SpriteRenderer>();
  if (!picture.empty()) r->sprite = render::Sprites::Load(picture);
  r->sortingOrder = order;
  return go;
}

// A level counts only when both its text and its targets file exist; one without the other leaves
// the node's playable flag false. The answer is taken once, while the node is built.
bool LevelShipped(int n) {
  return engine::Assets::Exists(LevelTextFile(n)) && engine::Assets::Exists(TargetsFile(n));
}

MapLevel* Node(GameObject* levels, int number, Vec2 at, GameObject* pivot, const std::vector<render::SpritePtr>& goals,
               StarsType type) {
  GameObject* go = Sprite("Level" + std::to_string(number), levels, "Sprites/map_node", {at.x, at.y, 0}, 1, kNode);
  auto* node = go->AddComponent<MapLevel>();
  node->Number = number;
  node->PathPivot = pivot;
  node->playable = LevelShipped(number);

  // The number, on a small world canvas of its own (a canvas unit is a hundredth of a world unit).
  GameObject* canvasObj = GameObject::Create("Canvas", &go->transform());
  canvasObj->transform().SetLocalScale({0.01f, 0.01f, 1});
  auto* canvas = canvasObj->AddComponent<render::Canvas>();
  canvas->renderMode = render::RenderMode::WorldSpace;
  canvas->sortingOrder = kNumber;
  // The number takes no pointer hits: the raycaster is off here and the text's raycastTarget is
  // off below.
  canvasObj->AddComponent<render::GraphicRaycaster>()->SetEnabled(false);
  node->numberCanvas = canvasObj;
  GameObject* numberObj = GameObject::Create("Number", &canvasObj->transform());
  // Under the canvas scale this box is 0.9 by 0.56 world units.
  numberObj->AddComponent<render::RectTransform>()->sizeDelta = {90, 56};
  auto* text = numberObj->AddComponent<render::Text>();
  // Three digits need a smaller size to fit the same box: level 99 is set at 40, level 100 at 32.
  text->fontSize = number < 100 ? 40 : 32;
  text->fontStyle = render::FontStyle::Bold;
  text->alignment = render::TextAnchor::MiddleCenter;
  text->color = Color::White();
  text->outline = true;
  text->outlineColor = Color::FromRGBA8(120, 40, 20);
  text->outlineWidth = 3;
  text->raycastTarget = false;
  numberObj->AddComponent<MapLevelNumber>();

  node->Lock = Sprite("Lock", go, "Sprites/map_node_locked", {0, 0, -0.01f}, 1, kLock);

  GameObject* stars = GameObject::Create("StarsHoster", &go->transform());
  stars->transform().SetLocalPosition({0, 0.6f, -0.02f});
  node->Star1 = Sprite("Star1", stars, "Sprites/star", {-0.36f, -0.06f, 0}, 0.34f, kBadge);
  node->Star2 = Sprite("Star2", stars, "Sprites/star", {0, 0.06f, 0}, 0.38f, kBadge);
  node->Star3 = Sprite("Star3", stars, "Sprites/star", {0.36f, -0.06f, 0}, 0.34f, kBadge);
  node->StarsHoster = stars;
  GameObject* solid = GameObject::Create("SolidStarsHoster", &go->transform());
  solid->transform().SetLocalPosition({0, 0.62f, -0.02f});
  node->SolidStars0 = Sprite("SolidStars0", solid, "Sprites/map_stars_0", {}, 0.5f, kBadge);
  node->SolidStars1 = Sprite("SolidStars1", solid, "Sprites/map_stars_1", {}, 0.5f, kBadge);
  node->SolidStars2 = Sprite("SolidStars2", solid, "Sprites/map_stars_2", {}, 0.5f, kBadge);
  node->SolidStars3 = Sprite("SolidStars3", solid, "Sprites/map_stars_3", {}, 0.5f, kBadge);
  node->SolidStarsHoster = solid;
  // Both star displays, the three separate stars and the four whole pictures for 0 to 3 stars, are
  // built for each node. The type is applied only now, when both hosts and their pictures have
  // been assigned.
  node->UpdateStarsType(type);

  // Off until the node comes near the view (LevelsMap::LateUpdate): the badge reads its level's
  // files when it first shows, not all 99 levels' at the map's start.
  GameObject* icon = Sprite("TargetIcon", go, "", {0.44f, -0.36f, -0.03f}, 0.42f, kBadge);
  icon->SetActive(false);
  icon->AddComponent<MapTargetIcon>()->targetSprite = goals;
  node->goalBadge = icon;
  return node;
}

// Lays dots segment by segment between neighbouring waypoints, leaving gaps around the level
// nodes. With fewer than two waypoints the loop does not run and the road stays empty.
void Road(GameObject* map, const MapLayout& layout) {
  GameObject* road = GameObject::Create("Road", &map->transform());
  const auto& w = layout.waypoints;
  const int count = static_cast<int>(w.size());
  std::vector<Vec2> nodes;
  for (const auto& n : layout.nodes) nodes.push_back(layout.NodePosition(n));
  auto nearNode = [&](Vec2 p) {
    return std::any_of(nodes.begin(), nodes.end(), [&](Vec2 n) { return (n - p).Magnitude() < kNodeClearance; });
  };
  // The curve needs a point before and after each segment. Clamping repeats the end waypoints, so
  // segment 0 uses waypoint 0 as its own predecessor and the last segment reuses the final
  // waypoint.
  auto at = [&](int i) { return w[static_cast<std::size_t>(std::clamp(i, 0, count - 1))]; };
  int index = 0;
  for (int i = 0; i + 1 < count; ++i) {
    const float length = (w[static_cast<std::size_t>(i + 1)] - w[static_cast<std::size_t>(i)]).Magnitude();
    // Rounding fits a whole number of dots to the segment, so the real gap varies a little: a
    // length of 1.0 gives 2.94, hence 3 steps at t = 0, 1/3 and 2/3. The length is the straight
    // distance even on a curved road. At least one step keeps very short segments from dividing by
    // zero.
    const int steps = std::max(1, static_cast<int>(std::round(length / kDotSpacing)));
    // t stops short of 1 because that point is the next segment's first dot; including it would
    // draw two dots in one place.
    for (int k = 0; k < steps; ++k) {
      const float t = static_cast<float>(k) / static_cast<float>(steps);
      const Vec2 p = layout.curved ? MapScripts::Scripts::SplineCurve::GetPoint(at(i - 1), at(i), at(i + 1), at(i + 2), t)
                                   : w[static_cast<std::size_t>(i)] + (w[static_cast<std::size_t>(i + 1)] - w[static_cast<std::size_t>(i)]) * t;
      if (nearNode(p)) continue;
      Sprite("Dot" + std::to_string(++index), road, "Sprites/map_road_dot", {p.x, p.y, 0.1f}, 1, kRoad);
    }
  }
}

// Stacks tiles from the bottom of the bounds upwards, each stretched to the full width, with a
// border picture where the theme changes.
void Backgrounds(GameObject* map, const MapLayout& layout) {
  GameObject* back = GameObject::Create("Backgrounds", &map->transform());
  const float x = layout.bounds.x + layout.bounds.width / 2;
  // Rounding up leaves no bare strip at the top: a height of 20 takes 3 tiles, and the last
  // reaches 4 units past the bounds.
  const int tiles = static_cast<int>(std::ceil(layout.bounds.height / kTile));
  int previousTheme = 0;
  for (int i = 0; i < tiles; ++i) {
    const float y = layout.bounds.y + kTile * (static_cast<float>(i) + 0.5f);
    // The theme of the level nearest the tile's middle.
    int level = 1;
    // The comparison is strict, so of two equally near nodes the earlier in the list wins. A
    // layout without nodes keeps level 1 and so the first theme.
    float best = 1e9f;
    for (const auto& n : layout.nodes)
      if (const float d = std::abs(layout.NodePosition(n).y - y); d < best) best = d, level = n.number;
    char name[32];
    std::snprintf(name, sizeof name, "map_background_%02d", i + 1);
    const int theme = MapThemeOf(level, layout.themeEvery);
    GameObject* tile = Sprite(name, back, "Sprites/map_background_" + std::to_string(theme), {x, y, 1}, 1, kBackground);
    // Replaces the uniform scale set by Sprite: a map 12 units wide stretches the tile 1.5 times
    // sideways and leaves its height alone.
    tile->transform().SetLocalScale({layout.bounds.width / kTile, 1.0f, 1});
    // previousTheme is 0 only for the first tile, which has no ground below it and so gets no
    // border.
    if (previousTheme && theme != previousTheme) {
      // The new ground reaches down over the old one in soft waves (the picture is 0.8 units tall).
      GameObject* border = Sprite("Border" + std::to_string(theme), back, "Sprites/map_border_" + std::to_string(theme),
                                  {x, y - kTile / 2 - 0.4f, 1}, 1, kBackground + 1);
      border->transform().SetLocalScale({layout.bounds.width / kTile, 1.0f, 1});
    }
    previousTheme = theme;
  }
}

GameObject* UiBox(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 offset, Vec2 size) {
  GameObject* go = GameObject::Create(name, &parent->transform());
  go->AddComponent<render::RectTransform>()->Place(anchor, offset, size);
  return go;
}

render::Text* UiLabel(GameObject* go, const std::string& text, int size, render::TextAnchor align) {
  auto* t = go->AddComponent<render::Text>();
  t->text = text;
  t->fontSize = size;
  t->fontStyle = render::FontStyle::Bold;
  t->alignment = align;
  t->color = Color::White();
  t->outline = true;
  t->outlineColor = Color::FromRGBA8(30, 20, 60);
  t->outlineWidth = 3;
  t->bestFit = true;  // a long gem count shrinks rather than spill out of the bar
  // Shrinking stops at half the asked size, so a label of 28 goes no lower than 14.
  t->minFontSize = size / 2;
  t->raycastTarget = false;
  return t;
}

// The height the top banner ad covers, in canvas units.
constexpr float kBannerStrip = 80;

void StatusBar(GameObject* map) {
  GameObject* canvasObj = GameObject::Create("MapCanvas", &map->transform());
  auto* canvas = canvasObj->AddComponent<render::Canvas>();
  canvas->sortingOrder = 2;
  canvas->referenceResolution = {540, 960};
  canvasObj->AddComponent<render::GraphicRaycaster>();
  // Elements sit by their edge: an anchor of (0, 0.5) puts the left edge at the offset.
  // Below the strip the top banner ad takes.
  GameObject* bar = UiBox("TopBar", canvasObj, {0.5f, 1}, {0, -52 - kBannerStrip}, {520, 84});
  bar->AddComponent<render::Image>()->color = Color::FromRGBA8(38, 52, 92, 220);
  auto* status = bar->AddComponent<MapStatusBar>();
  // The bar is 520 wide. The lives icon covers 14 to 78 and the timer 88 to 238; the gem icon
  // starts at 520 - 154 - 58 = 308, which leaves 70 units free for the first shop button.
  GameObject* lifes = UiBox("Lifes", bar, {0, 0.5f}, {14, 0}, {64, 64});
  lifes->AddComponent<render::Image>()->sprite = render::Sprites::Load("Sprites/item_0");
  status->lifes = UiLabel(UiBox("Count", lifes, {0.5f, 0.5f}, {0, 2}, {60, 50}), "5", 28, render::TextAnchor::MiddleCenter);
  GameObject* timer = UiBox("Timer", bar, {0, 0.5f}, {88, 0}, {150, 60});
  timer->AddComponent<LifeRefillClock>();
  auto* counter = timer->AddComponent<LivesRefillLabel>();
  counter->text = UiLabel(timer, "   Full", 30, render::TextAnchor::MiddleLeft);
  // The interface puts a shop button after the timer and one at the right end (44 wide each).
  GameObject* gems = UiBox("Gems", bar, {1, 0.5f}, {-154, 0}, {58, 58});
  gems->AddComponent<render::Image>()->sprite = render::Sprites::Load("Sprites/item_5");
  // The right edge sits 60 from the bar's end, room for the second shop button. The left edge is
  // then at -150, 4 units after the gem icon.
  status->gems = UiLabel(UiBox("Count", bar, {1, 0.5f}, {-60, 0}, {90, 60}), "0", 32, render::TextAnchor::MiddleLeft);
}

}  // namespace

// With every = 20, levels 1 to 20 give 1, level 21 gives 2, and level 81 onwards gives 5, where
// the clamp holds it. Levels below 1 count as 1, and an `every` below 1 counts as 1, which also
// avoids dividing by zero.
int MapThemeOf(int level, int every) { return std::clamp((std::max(level, 1) - 1) / std::max(every, 1), 0, 4) + 1; }

LevelsMap* BuildLevelsMap(engine::Camera* camera, std::string& error) {
  auto layout = MapLayout::Load(error);
  if (!layout) return nullptr;
  return BuildLevelsMap(*layout, camera);
}

LevelsMap* BuildLevelsMap(const MapLayout& layout, engine::Camera* camera) {
  // Lives until the function returns, by which time the map is complete and already inactive.
  engine::Engine::ConstructionScope wakeOnceBuilt;
  GameObject* mapObj = GameObject::Create("LevelsMap");
  auto* map = mapObj->AddComponent<LevelsMap>();
  map->Count = static_cast<int>(layout.nodes.size());

  Backgrounds(mapObj, layout);
  Road(mapObj, layout);

  GameObject* pathObj = GameObject::Create("Path", &mapObj->transform());
  auto* path = pathObj->AddComponent<MapScripts::Scripts::Path>();
  path->IsCurved = layout.curved;
  // Waypoints keep the layout's order, since the nodes below index this list with the layout's own
  // waypoint numbers.
  for (std::size_t i = 0; i < layout.waypoints.size(); ++i) {
    GameObject* w = GameObject::Create("Waypoint" + std::to_string(i), &pathObj->transform());
    w->transform().SetLocalPosition({layout.waypoints[i].x, layout.waypoints[i].y, 0});
    path->Waypoints.emplace_back(w);
  }

  // Loaded once, before the node loop, and the same list is given to each node's badge.
  std::vector<render::SpritePtr> goals;
  for (const char* g : {"score", "collect", "ingredient", "jelly", "timed"})
    goals.push_back(render::Sprites::Load(std::string("Sprites/map_goal_") + g));
  GameObject* levels = GameObject::Create("Levels", &mapObj->transform());
  for (const auto& n : layout.nodes)
    Node(levels, n.number, layout.NodePosition(n), path->Waypoints[static_cast<std::size_t>(n.waypoint)].get(), goals,
         map->starsType)
        ->map = map;

  GameObject* character = GameObject::Create("Character", &mapObj->transform());
  const Vec2 first = layout.waypoints.front();
  // A starting place only, on the first waypoint; LevelsMap moves the avatar to its level later.
  character->transform().SetLocalPosition({first.x, first.y, -0.5f});
  auto* mover = character->AddComponent<WaypointsMover>();
  mover->Path = path;
  mover->Speed = layout.speed;
  Sprite("Avatar", character, "Sprites/map_avatar", {-0.5f, 0.55f, 0}, 0.9f, kAvatar);
  map->waypointsMover = mover;

  StatusBar(mapObj);

  // Without a camera the map is still built, and mapCamera stays unset.
  if (camera) {
    auto* cam = camera->gameObject()->AddComponent<MapCamera>();
    cam->Camera = camera;
    cam->Bounds = layout.bounds;
    // This component sits on the camera's object, outside the map's tree, so hiding the map would
    // not stop it; it is switched off separately.
    cam->SetEnabled(false);
    map->mapCamera = cam;
  }
  map->IsGenerated = true;
  mapObj->SetActive(false);
  return map;
}

