#pragma once
// One level node of the map: its number, lock overlay, stars (three separate stars or one picture
// per count), the waypoint the avatar stands on, and the hover and press feedback.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

enum class StarsType { Separated = 0, Solid = 1 };

class LevelsMap;

class MapLevel : public engine::Behaviour {
 public:
  // The map the node belongs to, set by its builder.
  engine::Ref<LevelsMap> map;
  int Number = 0;
  bool IsLocked = false;
  int StarsCount = 0;
  engine::Ref<engine::GameObject> Lock;
  engine::Ref<engine::GameObject> PathPivot;
  engine::Ref<engine::GameObject> LevelScene;
  std::string SceneName;
  engine::Ref<engine::GameObject> StarsHoster, Star1, Star2, Star3;
  engine::Ref<engine::GameObject> SolidStarsHoster, SolidStars0, SolidStars1, SolidStars2, SolidStars3;
  float OverScale = 1.05f;
  float ClickScale = 0.95f;
  // The level's text and goal list exist: a node without them stays locked.
  bool playable = true;
  // The number's own small canvas; the map keeps it on only while the node is near the view (every
  // canvas costs a layout each frame, on screen or not).
  engine::Ref<engine::GameObject> numberCanvas;
  // The goal badge, likewise on only near the view.
  engine::Ref<engine::GameObject> goalBadge;
  // World units from the node's centre that take the pointer.
  float radius = 0.55f;

  void UpdateState(int starsCount, bool isLocked);
  void UpdateStars(int starsCount);
  void UpdateStarsType(StarsType type);
  void Scale(float factor);
  void ResetScale();

  // Pointer handlers (the map routes the pointer to the node under it).
  void OnPointerEnter();
  void OnPointerDown();
  void OnPointerExit();
  void OnClick();

  void Awake() override;
  void OnDisable() override;

 private:
  engine::Vec3 _originalScale{1, 1, 1};
  bool _isScaled = false;
};
