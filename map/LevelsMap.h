#pragma once
// The level map: numbered nodes along a winding path, each open or locked and showing its stars,
// the avatar standing on the last open level, and the camera the player drags along the map.
// Tapping an open node raises levelChosen (the scene's flow opens the level popup) and sends the
// avatar there. Each time the map is shown it refreshes nodes, avatar and camera.
#include <memory>
#include <vector>

#include "map/MapLevel.h"
#include "map/MapProgressManager.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Signal.h"

class MapCamera;
class WaypointsMover;

enum class TranslationType { Teleportation = 0, Walk = 1 };

class LevelsMap : public engine::Behaviour {
 public:
  static inline std::unique_ptr<IMapProgressManager> _mapProgressManager =
      std::make_unique<StoredMapProgressManager>();

  // An open node was chosen (its level number).
  engine::Signal<int> levelChosen;
  // The avatar arrived at a node, by a walk or a jump that was not quiet.
  engine::Signal<int> levelReached;

  // The map has been built: it refreshes itself when shown only if set.
  bool IsGenerated = false;
  int Count = 10;
  engine::Ref<WaypointsMover> waypointsMover;
  engine::Ref<MapLevel> CharacterLevel;
  TranslationType translationType = TranslationType::Walk;
  bool StarsEnabled = true;
  StarsType starsType = StarsType::Separated;
  bool ScrollingEnabled = true;
  engine::Ref<MapCamera> mapCamera;
  bool IsClickEnabled = true;
  // When set, choosing a level does not move the avatar (a confirmation elsewhere does).
  bool IsConfirmationEnabled = false;
  // While either is visible, nodes ignore the pointer: the settings popup and the level-1 lesson's
  // overlay, handed by the scene's builders.
  engine::Ref<engine::GameObject> Setting, Tutorial;
  // A press that moves further than this share of the screen height is a drag, not a tap.
  float tapSlop = 0.02f;

  // Every node, by number (built once; the map's nodes do not change).
  std::vector<MapLevel*> GetMapLevels();
  MapLevel* GetLevel(int number);
  // GetLevel's node as a place on the map; null for a level the map does not have.
  const engine::Transform* LevelNode(int number);
  bool IsLevelLocked(int number);
  void UpdateMapLevels();
  void Reset();
  int GetLastestReachedLevel();
  void OnLevelSelected(int number);
  void GoToLevel(int number);
  void CompleteLevel(int number);
  void CompleteLevel(int number, int starsCount);
  void ClearAllProgress();
  static void OverrideMapProgressManager(std::unique_ptr<IMapProgressManager> manager);
  bool IsStarsEnabled() const;
  bool GetIsClickEnabled() const;
  bool GetIsConfirmationEnabled() const;
  void SetStarsEnabled(bool enabled);
  void SetStarsType(StarsType type);

  // The level the avatar stands on, or walks to (0 before it is placed).
  int characterLevelNumber() const {
    if (walkTarget_) return walkTarget_->Number;
    return CharacterLevel ? CharacterLevel->Number : 0;
  }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;

 private:
  // IsLevelLocked without its write of "mystars".
  bool LockRule(int number);
  void PlaceCharacterToLastUnlockedLevel();
  void SetCameraToCharacter();
  void TeleportTo(MapLevel* node, bool quietly);
  void WalkTo(MapLevel* node, bool quietly);
  void RaiseLevelReached(int number);
  void CompleteLevelInternal(int number, int starsCount);
  void RoutePointer();
  MapLevel* NodeAt(engine::Vec2 screen) const;

  std::vector<engine::Ref<MapLevel>> nodes_;
  // The last open level the avatar was placed on: a newly opened one is walked to.
  int placedLevel_ = 0;
  engine::Ref<MapLevel> hovered_, pressed_;
  engine::Ref<MapLevel> walkTarget_;  // during a walk
  engine::Vec2 pressAt_;
  bool pressMoved_ = false;
};
