#include "gallery/MapScreens.h"

#include "gallery/Gallery.h"
#include "map/LevelsMap.h"
#include "map/MapCamera.h"
#include "map/WaypointsMover.h"
#include "platform/engine/PlayerPrefs.h"
#include "services/RecordStore.h"
#include "session/LevelManager.h"

namespace gallery {
namespace {

LevelsMap& Map() {
  LevelManager* session = LevelManager::THIS.get();
  LevelsMap* map = session && session->LevelsMap ? session->LevelsMap->GetComponent<LevelsMap>() : nullptr;
  if (!map) throw NotReached("there is no level map");
  return *map;
}

void ViewAt(Stage& stage, float y) {
  if (!Map().mapCamera) throw NotReached("the map has no camera");
  Map().mapCamera->SetPosition({0, y});
  stage.Seconds(0.3);  // the goal badges show after their short wait
}

}  // namespace

// Levels 1 to 21 passed with one to three stars, 22 open: the avatar walks up to it.
void MapMiddle(Stage& stage) {
  LevelManager& lm = stage.Game();
  for (auto& s : lm.cloud->data.ULevelStars)
    if (s.levelNo < 22) s.stars = 1 + s.levelNo % 3;
  engine::PlayerPrefs::SetInt("UnlockLevel", 22);
  lm.LevelsMap->SetActive(false);
  lm.LevelsMap->SetActive(true);
  stage.Until([] { return !Map().waypointsMover->isRunning(); }, "the avatar arriving at level 22");
  // Centred on level 21, so the avatar on 22 stands clear of the top bar.
  ViewAt(stage, Map().GetLevel(21)->transform().position().y);
}

void MapTop(Stage& stage) {
  stage.Game();
  ViewAt(stage, 1e6f);
}

void QuitPanel(Stage& stage) {
  stage.Game();
  stage.Open("QuitPanel");
}

}  // namespace gallery
