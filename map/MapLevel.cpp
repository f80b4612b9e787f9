/*
 * Shows one node's lock and stars, and answers the pointer by resizing the node. Each resize
 * multiplies the scale stored in Awake, so a hover followed by a press does not compound. A click
 * restores that scale and hands Number to the map without testing IsLocked.
 */
#include "map/MapLevel.h"

#include "map/LevelsMap.h"
#include "platform/engine/Log.h"

using engine::Debug;

namespace {

void Show(const engine::Ref<engine::GameObject>& go, bool on) {
  // An unset reference is skipped, so a node may lack any of these objects.
  if (go) go->SetActive(on);
}

// Feedback is off while the settings or a tutorial cover the map.
bool Covered(const LevelsMap* map) {
  return map && ((map->Setting && map->Setting->activeInHierarchy()) ||
                 (map->Tutorial && map->Tutorial->activeInHierarchy()));
}

}  // namespace

void MapLevel::Awake() {
  _originalScale = transform().localScale();
}

void MapLevel::UpdateState(int starsCount, bool isLocked) {
  StarsCount = starsCount;
  UpdateStars(starsCount);
  IsLocked = isLocked;
  Show(Lock, isLocked);
}

// Sets both star styles whatever the current type; UpdateStarsType picks the visible one through
// the hosters. With s = 2, Star1, Star2 and SolidStars2 are on; above 3, no solid picture is.
void MapLevel::UpdateStars(int s) {
  Show(Star1, s > 0);
  Show(Star2, s > 1);
  Show(Star3, s > 2);
  Show(SolidStars0, s == 0);
  Show(SolidStars1, s == 1);
  Show(SolidStars2, s == 2);
  Show(SolidStars3, s == 3);
}

void MapLevel::UpdateStarsType(StarsType type) {
  Show(StarsHoster, type == StarsType::Separated);
  Show(SolidStarsHoster, type == StarsType::Solid);
}

void MapLevel::Scale(float factor) {
  transform().SetLocalScale(_originalScale * factor);
  _isScaled = true;
}

void MapLevel::ResetScale() {
  transform().SetLocalScale(_originalScale);
  _isScaled = false;
}

void MapLevel::OnPointerEnter() {
  if (Covered(map.get())) return;
  Debug::Log("M enter");
  if (map && map->GetIsClickEnabled()) {
    Scale(OverScale);
    Debug::Log("M enter1");
  }
}

void MapLevel::OnPointerDown() {
  if (Covered(map.get())) return;
  Debug::Log("M down");
  Scale(ClickScale);
  Debug::Log("M down1");
}

void MapLevel::OnPointerExit() {
  if (Covered(map.get())) return;
  Debug::Log("M exit");
  if (_isScaled) ResetScale();
  Debug::Log("M exit1");
}

void MapLevel::OnClick() {
  if (Covered(map.get()) || !map || !map->GetIsClickEnabled()) return;
  ResetScale();
  map->OnLevelSelected(Number);
}

void MapLevel::OnDisable() {
  if (map && map->GetIsClickEnabled()) ResetScale();
}
