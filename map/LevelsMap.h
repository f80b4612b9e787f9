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
  static inline engine::Ref<LevelsMap> _instance;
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
  static std::vector<MapLevel*> GetMapLevels();
  static MapLevel* GetLevel(int number);
  // GetLevel's node as a place on the map; null for a level the map does not have.
  static const engine::Transform* LevelNode(int number);
  static bool IsLevelLocked(int number);
  static void UpdateMapLevels();
  static void Reset();
  static int GetLastestReachedLevel();
  static void OnLevelSelected(int number);
  static void GoToLevel(int number);
  static void CompleteLevel(int number);
  static void CompleteLevel(int number, int starsCount);
  static void ClearAllProgress();
  static void OverrideMapProgressManager(std::unique_ptr<IMapProgressManager> manager);
  static bool IsStarsEnabled();
  static bool GetIsClickEnabled();
  static bool GetIsConfirmationEnabled();
  static void SetStarsEnabled(bool enabled);
  static void SetStarsType(StarsType type);

  // The level the avatar stands on, or walks to (0 before it is placed).
  int characterLevelNumber() const {
    if (walkTarget_) return walkTarget_->Number;
    return CharacterLevel ? CharacterLevel->Number : 0;
  }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  // IsLevelLocked without its write of "mystars".
  static bool LockRule(int number);
  static void PlaceCharacterToLastUnlockedLevel();
  static void SetCameraToCharacter();
  void TeleportTo(MapLevel* node, bool quietly);
  void WalkTo(MapLevel* node, bool quietly);
  static void RaiseLevelReached(int number);
  static void CompleteLevelInternal(int number, int starsCount);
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
