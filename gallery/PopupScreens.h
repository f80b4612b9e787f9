#pragma once
// Screens of the popups that need a step or two to reach.
#include "gallery/Gallery.h"

namespace gallery {

void SettingsSoundOff(Stage& stage);
void RewardNotice(Stage& stage);
void BoostInfo(Stage& stage);
void LevelPopupOfAWonLevel(Stage& stage);

}  // namespace gallery
