#pragma once
// The popups, one builder each, in the widget kit (ui/WidgetKit.h) and the popup frame (ui/popups/PopupFrame.h). Each makes the named
// children the game's code finds ("Image/Boost1", "Image/Pack2/Buy/Price", "Banner/Targets/
// TargetCheck1", ...). Those under "CanvasGlobal" come from BuildGlobalPopups; the level's own
// ("PrePlay", "MenuGameOver") from BuildLevelPopups.
#include "platform/engine/GameObject.h"
#include "services/GameData.h"

class LevelManager;

namespace ui_popups {

// The banners the session shows during the completion ("CompleteLabel", "PreCompleteBanner").
void BuildCompletionBanners(engine::GameObject* canvas);
// Every popup of "CanvasGlobal": the level popup, pause, win, failed, the out-of-moves offer,
// the pre-game-over offer, the three shops and the purchase notice, settings, boost information, the reward notice and
// the rating popup. Returns the rating popup (the player-state object shows it).
engine::GameObject* BuildGlobalPopups(engine::GameObject* canvasGlobal, LevelManager& lm);
// The pre-play banner and the game-over notice on the level's "Canvas".
void BuildLevelPopups(engine::GameObject* canvas);

// Builders of one popup each.
void MenuPlay(engine::GameObject* canvas);
void MenuPause(engine::GameObject* canvas);
void MenuComplete(engine::GameObject* canvas);
void MenuFailed(engine::GameObject* canvas);
void PreFailedOffer(engine::GameObject* canvas);
// The last chance, for `price` gems (the session's FailedCost).
void MenuPreGameOver(engine::GameObject* canvas, int price);
void GemsShop(engine::GameObject* canvas);
// Over the gem shop when a pack is bought: there is no payment in this build.
void PurchaseNotice(engine::GameObject* canvas);
void LiveShop(engine::GameObject* canvas);
void BoostShopPopup(engine::GameObject* canvas);
void Settings(engine::GameObject* canvas);
void BoostInfo(engine::GameObject* canvas);
void Reward(engine::GameObject* canvas);
engine::GameObject* Rate(engine::GameObject* canvas);
void PrePlayBanner(engine::GameObject* canvas);
void MenuGameOver(engine::GameObject* canvas);

// A boost button with the children BoostIcon finds: its picture, the stock badge and tick
// ("Indicator/Image/Count", "Indicator/Image/Check"), the shop badge ("Indicator/Plus") and the
// lock ("Lock"), with a caption under it.
engine::GameObject* BoostButton(engine::GameObject* parent, const std::string& name, BoostType type,
                                const std::string& caption, engine::Vec2 anchor, engine::Vec2 offset, float size = 96);
// The picture of a boost ("boost_bomb", ...).
std::string BoostPicture(BoostType type);

}  // namespace ui_popups
