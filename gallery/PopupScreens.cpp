/*
 * Brings a fresh map to one popup each, with a button press, an icon or a stored star count set on
 * the way where the picture needs it.
 */
#include "gallery/PopupScreens.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "services/RecordStore.h"
#include "session/LevelManager.h"
#include "ui/PressElement.h"
#include "ui/RewardIcon.h"

namespace gallery {
namespace {
void Press(Stage& stage, const std::string& path) {
  std::string why;
  if (!ui::Press(path, [&] { stage.Frames(1); }, why)) throw NotReached("pressing " + path + ": " + why);
}
}  // namespace

void SettingsSoundOff(Stage& stage) {
  stage.Game();
  stage.Open("Settings");
  Press(stage, "CanvasGlobal/Settings/Image/Sound");
  stage.Frames(2);
}

void RewardNotice(Stage& stage) {
  stage.Game();
  // Opened with no settle time, so the icon is chosen before the animation runs.
  engine::GameObject& notice = stage.Open("Reward", 0);
  if (auto* icon = notice.GetComponentInChildren<RewardIcon>(true)) icon->SetIconSprite(1);
  stage.Seconds(1);
}

void BoostInfo(Stage& stage) {
  stage.Game();
  stage.Open("BoostInfo");
}

void LevelPopupOfAWonLevel(Stage& stage) {
  LevelManager& lm = stage.Game();
  // The stars go into the record before the popup opens on level 1.
  for (auto& entry : lm.cloud->data.ULevelStars)
    if (entry.levelNo == 1) entry.stars = 2;
  engine::PlayerPrefs::SetInt("OpenLevel", 1);
  lm.LoadLevel(1);
  stage.Open("MenuPlay");
}

}  // namespace gallery
