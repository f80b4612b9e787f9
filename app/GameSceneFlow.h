#pragma once
// The game scene's flow: it hears what the layers below raise (a level chosen on the map, a
// rewarded video paid or not, the developer key that passes every level) and calls down to the session, the player object and the popups.
// Besides it the scene holds the camera fitting, the level background and the level-1 lesson with
// its hand.
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "progress/RewardedAdsTypes.h"

class InitScript;
class LevelManager;
class LevelsMap;

namespace quince::app {

class GameSceneFlow : public engine::Behaviour {
 public:
  // Listens to the scene's map (null with the map's stand-in) and player object.
  void Connect(LevelManager& session, InitScript& player, LevelsMap* map);

  // A node of the map was chosen: the session loads that level and its popup opens, unless the
  // pointer is on the interface or another popup of the map is open.
  void LevelChosen(int level);
  // What the popups do about a rewarded video: the notice of what it paid and the shop closed, or
  // the out-of-moves offer going on.
  void RewardPaid(RewardedAdsType reward);
  // The developer key U: every level of the map but the last passed with one star, then the map
  // redrawn.
  void PassEveryLevel();
  // A video for more moves that ends unpaid while the offer is up brings the offer back, so the
  // player can still pay, give up or try another video.
  void RewardUnpaid(RewardedAdsType reward);

  void OnDestroy() override;

 private:
  // The popup of that name on the popups' canvas; null when absent.
  engine::GameObject* Popup(std::string_view name) const;
  void CloseMenu(std::string_view popup) const;

  engine::Ref<LevelManager> session_;
  engine::Ref<InitScript> player_;
  engine::Ref<LevelsMap> map_;
  int levelChosenToken_ = 0, rewardPaidToken_ = 0, rewardUnpaidToken_ = 0, passEveryLevelToken_ = 0;
};

// Makes the scene's flow object and connects it; null when the scene has no player object.
GameSceneFlow* InstallGameSceneFlow(LevelManager& session);

// The flow and the rest of the scene's objects. tutorial: false leaves level 1's lesson out (a
// level tried from the editor).
void AddSceneFlowObjects(LevelManager& session, bool tutorial = true);

}  // namespace quince::app
