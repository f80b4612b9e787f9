#include "map/LevelsMap.h"

#include <algorithm>

#include "map/MapCamera.h"
#include "map/WaypointsMover.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Screen.h"
#include "platform/render/EventSystem.h"

using engine::Debug;
using engine::PlayerPrefs;

namespace {

// "mystars" is read by nothing: it goes to the file with the next preference written, not with a
// flushed write of its own (on a first start that write was most of the map's first picture).
void NoteCheckedLevel(int number) { PlayerPrefs::SetIntWithNextWrite("mystars", number); }

// Replaces the first {0} and the first {1}; a text without {1} ignores b. "Can't complete level
// {0}. Invalid stars count {1}." with 7 and 4 names level 7 and count 4.
std::string Format(std::string text, int a, int b = 0) {
  auto put = [&](const std::string& key, int v) {
    if (auto at = text.find(key); at != std::string::npos) text.replace(at, key.size(), std::to_string(v));
  };
  put("{0}", a);
  put("{1}", b);
  return text;
}

}  // namespace

std::vector<MapLevel*> LevelsMap::GetMapLevels() {
  LevelsMap* map = this;
  std::vector<MapLevel*> out;
  if (map) {
    bool stale = map->nodes_.empty();
    for (const auto& n : map->nodes_) stale = stale || !n;
    if (stale) {
      map->nodes_.clear();
      for (MapLevel* n : map->gameObject()->GetComponentsInChildren<MapLevel>(true)) map->nodes_.emplace_back(n);
      std::stable_sort(map->nodes_.begin(), map->nodes_.end(),
                       [](const auto& a, const auto& b) { return a->Number < b->Number; });
    }
    for (const auto& n : map->nodes_) out.push_back(n.get());
  }
  return out;
}

MapLevel* LevelsMap::GetLevel(int number) {
  for (MapLevel* n : GetMapLevels())
    if (n->Number == number) return n;
  return nullptr;
}

const engine::Transform* LevelsMap::LevelNode(int number) {
  MapLevel* node = GetLevel(number);
  return node ? &node->transform() : nullptr;
}

// Asking has a side effect: the number is noted in "mystars". LockRule gives the bare answer.
bool LevelsMap::IsLevelLocked(int number) {
  NoteCheckedLevel(number);
  return LockRule(number);
}

bool LevelsMap::LockRule(int number) {
  // A node whose level is not shipped yet cannot be opened.
  if (MapLevel* node = GetLevel(number); node && !node->playable) return true;
  // With UnlockLevel 4, levels 1 to 4 are open and level 5 opens once level 4 has a star. The
  // default of 1 keeps the first level open for a new player.
  if (PlayerPrefs::GetInt("UnlockLevel", 1) >= number) return false;
  return _mapProgressManager->LoadLevelStarsCount(number - 1) == 0;
}

void LevelsMap::UpdateMapLevels() {
  // Without the "mystars" write per node (each one a file written to disk): the refresh's own checks
  // that follow (placing the avatar) leave the key as the last check would.
  for (MapLevel* n : GetMapLevels())
    n->UpdateState(_mapProgressManager->LoadLevelStarsCount(n->Number), LockRule(n->Number));
}

// The order counts: the avatar's place is chosen by the nodes' IsLocked, and the camera then
// follows the avatar's level or walk target.
void LevelsMap::Reset() {
  UpdateMapLevels();
  PlaceCharacterToLastUnlockedLevel();
  SetCameraToCharacter();
}

void LevelsMap::PlaceCharacterToLastUnlockedLevel() {
  LevelsMap* map = this;
  if (!map) return;
  MapLevel* last = nullptr;
  for (MapLevel* n : GetMapLevels())
    if (!n->IsLocked) last = n;
  if (!last) return;
  MapLevel* from = map->placedLevel_ > 0 ? GetLevel(map->placedLevel_) : nullptr;
  if (from && from->Number < last->Number && !from->IsLocked && map->waypointsMover) {
    // A level has just opened: the avatar walks there from where it stood.
    map->TeleportTo(from, true);
    map->WalkTo(last, true);
  } else {
    map->TeleportTo(last, true);
  }
  map->placedLevel_ = last->Number;
}

void LevelsMap::SetCameraToCharacter() {
  LevelsMap* map = this;
  if (!map || !map->mapCamera) return;
  // During a walk the view goes to where the avatar is heading.
  MapLevel* level = map->walkTarget_ ? map->walkTarget_.get() : map->CharacterLevel.get();
  engine::Vec2 at;
  if (level && level->PathPivot)
    at = level->PathPivot->transform().position().xy();
  else if (map->waypointsMover)
    at = map->waypointsMover->transform().position().xy();
  map->mapCamera->SetPosition(at);
}

int LevelsMap::GetLastestReachedLevel() {
  int largest = 0;
  const auto nodes = GetMapLevels();
  for (MapLevel* n : nodes)
    if (!n->IsLocked) largest = std::max(largest, n->Number);
  Debug::Log("funtion is" + std::to_string(largest));
  const int unlock = PlayerPrefs::GetInt("UnlockLevel", 1);
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const int pos = static_cast<int>(i);
    if (pos >= unlock - 1 || pos >= 150) break;
    Debug::Log("here" + std::to_string(pos));
    // The stars stay those UpdateMapLevels showed: the ones earned. Lighting all three on every
    // passed level told the player a result the level popup then contradicted.
  }
  return unlock;
}

void LevelsMap::OnLevelSelected(int number) {
  LevelsMap* map = this;
  if (!IsLevelLocked(number) && map) map->levelChosen.Raise(number);
  if (!GetIsConfirmationEnabled()) GoToLevel(number);
}

void LevelsMap::GoToLevel(int number) {
  LevelsMap* map = this;
  MapLevel* node = GetLevel(number);
  if (!map || !node) return;
  if (map->translationType == TranslationType::Teleportation)
    map->TeleportTo(node, false);
  else
    map->WalkTo(node, false);
}

// quietly leaves out the arrival event and the scene load, for placements the player did not ask
// for.
void LevelsMap::TeleportTo(MapLevel* node, bool quietly) {
  if (IsLevelLocked(node->Number)) {
    Debug::Log(Format("Can't jump to locked level number {0}.", node->Number));
    return;
  }
  // Comes after the lock test, so a refused jump leaves a running walk alone. Left set, the target
  // would keep drawing the camera to the abandoned goal.
  walkTarget_.Reset();
  if (waypointsMover) {
    waypointsMover->Stop();
    if (node->PathPivot) {
      const engine::Vec3 p = node->PathPivot->transform().position();
      const engine::Vec3 at = waypointsMover->transform().position();
      // Takes x and y from the pivot but keeps the avatar's own z, and with it its depth.
      waypointsMover->transform().SetPosition({p.x, p.y, at.z});
    }
  }
  CharacterLevel = node;
  if (!quietly) RaiseLevelReached(node->Number);
}

void LevelsMap::WalkTo(MapLevel* node, bool quietly) {
  if (IsLevelLocked(node->Number)) {
    Debug::Log(Format("Can't go to locked level number {0}.", node->Number));
    return;
  }
  if (!waypointsMover || !CharacterLevel || waypointsMover->isRunning()) return;
  if (CharacterLevel.get() == node) {
    if (!quietly) RaiseLevelReached(node->Number);
    return;
  }
  engine::Ref<LevelsMap> self(this);
  engine::Ref<MapLevel> target(node);
  const int number = node->Number;
  walkTarget_ = node;
  waypointsMover->Move(CharacterLevel->PathPivot.get(), node->PathPivot.get(), [self, target, number, quietly] {
    if (!self) return;
    self->walkTarget_.Reset();
    if (!quietly) self->RaiseLevelReached(number);
    if (self && target) self->CharacterLevel = target;
  });
  if (!waypointsMover->isRunning()) walkTarget_.Reset();
}

void LevelsMap::RaiseLevelReached(int number) {
  if (MapLevel* node = GetLevel(number); node && !node->SceneName.empty())
    engine::SceneManager::LoadScene(node->SceneName);
  levelReached.Raise(number);
}

void LevelsMap::CompleteLevel(int number) {
  Debug::Log("Lvl_cpmlt");
  CompleteLevelInternal(number, 1);
}

void LevelsMap::CompleteLevel(int number, int starsCount) { CompleteLevelInternal(number, starsCount); }

void LevelsMap::CompleteLevelInternal(int number, int starsCount) {
  if (IsLevelLocked(number)) {
    Debug::Log(Format("Can't complete locked level {0}.", number));
    return;
  }
  if (starsCount < 1 || starsCount > 3) {
    Debug::Log(Format("Can't complete level {0}. Invalid stars count {1}.", number, starsCount));
    return;
  }
  const int stored = _mapProgressManager->LoadLevelStarsCount(number);
  _mapProgressManager->SaveLevelStarsCount(number, std::max(stored, starsCount));
  UpdateMapLevels();
}

void LevelsMap::ClearAllProgress() {
  // Clears the levels that have a node. Reset waits until the loop is done because a level's lock
  // depends on the stars of the one before.
  for (MapLevel* n : GetMapLevels()) _mapProgressManager->ClearLevelProgress(n->Number);
  Reset();
}

// Takes ownership and destroys the manager held before. Null is ignored, since the other methods
// use the manager without testing it. The nodes are not refreshed here.
void LevelsMap::OverrideMapProgressManager(std::unique_ptr<IMapProgressManager> manager) {
  if (manager) _mapProgressManager = std::move(manager);
}

bool LevelsMap::IsStarsEnabled() const { return StarsEnabled; }
bool LevelsMap::GetIsClickEnabled() const { return IsClickEnabled; }
bool LevelsMap::GetIsConfirmationEnabled() const { return IsConfirmationEnabled; }

void LevelsMap::SetStarsEnabled(bool enabled) {
  StarsEnabled = enabled;
  int preview = 0;
  for (MapLevel* n : GetMapLevels()) {
    if (n->StarsHoster) n->StarsHoster->SetActive(enabled);
    if (n->SolidStarsHoster) n->SolidStarsHoster->SetActive(enabled);
    if (enabled) {
      n->UpdateStars(preview);
      preview = (preview + 1) % 4;
    }
  }
}

void LevelsMap::SetStarsType(StarsType type) {
  starsType = type;
  for (MapLevel* n : GetMapLevels()) n->UpdateStarsType(type);
}

void LevelsMap::OnEnable() {
  if (mapCamera) {
    mapCamera->SetEnabled(true);
    // The view comes back at the map's left edge, at its last height.
    mapCamera->SetPosition({0, mapCamera->position().y});
  }
  if (!IsGenerated) return;
  Reset();
  GetLastestReachedLevel();
  PlayerPrefs::GetInt("mystars");
}

void LevelsMap::OnDisable() {
  if (mapCamera) mapCamera->SetEnabled(false);
  // Forgotten so that a press begun before the map was switched off cannot end as a click after it
  // is back.
  hovered_.Reset();
  pressed_.Reset();
}

MapLevel* LevelsMap::NodeAt(engine::Vec2 screen) const {
  // The map's own camera: the one the player drags is the one the nodes are seen through.
  engine::Camera* cam = mapCamera && mapCamera->Camera ? mapCamera->Camera.get() : engine::Camera::main();
  if (!cam) return nullptr;
  const engine::Vec2 world = cam->ScreenToWorldPoint({screen.x, screen.y, 0}).xy();
  MapLevel* best = nullptr;
  float bestDistance = 0;
  for (const auto& n : nodes_) {
    if (!n || !n->gameObject()->activeInHierarchy()) continue;
    const float d = (n->transform().position().xy() - world).Magnitude();
    if (d <= n->radius * n->transform().localScale().x && (!best || d < bestDistance)) best = n.get(), bestDistance = d;
  }
  return best;
}

// Nodes take the pointer like buttons: enter and exit as it moves over them, press, and a click
// when released over the node pressed, unless the press became a drag of the map.
void LevelsMap::RoutePointer() {
  using engine::Input;
  // Called to fill the registered map's nodes_; the returned list is not needed.
  if (nodes_.empty()) GetMapLevels();
  const engine::Vec2 at = Input::mousePosition();
  const bool overUi = render::EventSystem::IsPointerOverGameObject();
  // With UI under the pointer no node counts as hit, so a release over a popup does not click the
  // node behind it.
  MapLevel* under = overUi ? nullptr : NodeAt(at);
  if (under != hovered_.get()) {
    if (hovered_) hovered_->OnPointerExit();
    hovered_ = under;
    if (under) under->OnPointerEnter();
  }
  if (Input::GetMouseButtonDown(0)) {
    // Null when the press starts beside the nodes, so dragging onto one and letting go there does
    // nothing.
    pressed_ = under;
    pressAt_ = at;
    pressMoved_ = false;
    if (under) under->OnPointerDown();
  }
  // tapSlop is a share of the screen height: 0.02 on a height of 1000 pixels would allow 20. Once
  // exceeded, the press stays a drag even if the pointer returns.
  if (pressed_ && Input::GetMouseButton(0) &&
      (at - pressAt_).Magnitude() > tapSlop * static_cast<float>(engine::Screen::height()))
    pressMoved_ = true;
  if (Input::GetMouseButtonUp(0)) {
    engine::Ref<MapLevel> pressed = pressed_;
    // Cleared before OnClick, so the press is over whatever the click sets off.
    pressed_.Reset();
    if (pressed && pressed.get() == under && !pressMoved_) pressed->OnClick();
    else if (pressed) pressed->ResetScale();
  }
}

void LevelsMap::Update() { RoutePointer(); }

// Only the nodes near the view keep their number's canvas and their goal badge on.
void LevelsMap::LateUpdate() {
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return;
  if (nodes_.empty()) GetMapLevels();
  constexpr float kMargin = 2.0f;  // world units: a frame of scrolling never outruns it
  const engine::Rect view = cam->ViewRect();
  for (const auto& n : nodes_) {
    if (!n) continue;
    const float y = n->transform().position().y;
    const bool near = y > view.y - kMargin && y < view.y + view.height + kMargin;
    if (n->numberCanvas && n->numberCanvas->activeSelf() != near) n->numberCanvas->SetActive(near);
    if (n->goalBadge && n->goalBadge->activeSelf() != near) n->goalBadge->SetActive(near);
  }
}
