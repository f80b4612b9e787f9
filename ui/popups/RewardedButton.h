#pragma once
// On a popup's video button: hides the button while the rewarded-video limit is reached. Each time
// the button is shown it asks the player state, and an offer that is not hidden counts one use.
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "progress/RewardedAdsTypes.h"

class RewardedButton : public engine::Behaviour {
 public:
  RewardedAdsType type = RewardedAdsType::GetLives;
  bool typeSet = false;

  void CheckLimit();
  void SetEnabled();
  void OnEnable() override;

  // The kind a popup's video pays: "GemsShop" gems, "LiveShop" lives, any other more moves.
  static RewardedAdsType KindFor(std::string_view popupName);
  // The popup's first opening: the button gets its RewardedButton for the popup's kind and checks
  // at once; later calls return the one it has.
  static RewardedButton* Ensure(engine::GameObject* button, std::string_view popupName);
};
