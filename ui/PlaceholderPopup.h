#pragma once
// Stand-ins for the popups, the map and the HUD of the game view, until they get their own look
// and buttons: each does what the session needs of the scene object it sits on, chosen by that
// object's name, as the popups do.
//   "PrePlay"        shows for showSeconds, then closes and starts the level (WaitForPopup)
//   "PreFailed"      the out-of-moves offer: its banner runs, stops for a decision (BuyFailed,
//                    GoOnFailed, GiveUp), runs to its end and then ends the level unless the
//                    limit was refilled
//   "MenuPlay"       the level popup: before-level boost buttons and Play (spends a life)
//   "MenuComplete", "MenuFailed", "MenuPause", "BoostShop", "GemsShop", "LiveShop", "Rate"
//   "LevelsMap"      the map: one button that opens the level popup of the next level
//   "CompleteLabel", "NoMoreMatches", names with "gratzWord": labels that hide after their show
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/render/Graphic.h"

class PlaceholderPopup : public engine::Behaviour {
 public:
  // Length of the show animation, after which OnFinished runs.
  float showSeconds = 1.0f;
  // The out-of-moves banner: running before and after the decision.
  float bannerSeconds = 1.0f;
  // The text that states what the popup says (filled when shown).
  engine::Ref<render::Text> label;

  PlaceholderPopup();

  void OnEnable() override;
  void OnDisable() override;
  void OnFinished();

  // Buttons.
  void Play();
  void CloseMenu();
  void BackToMap();
  // The out-of-moves offer.
  void WaitForGiveUp();
  bool waitingForDecision() const { return bannerStopped_; }
  // Pays the offer's price when the gems reach (else opens the gem shop) and continues.
  void BuyFailed();
  // Continue: more moves or seconds, and play goes on (also the rewarded video's reward).
  void GoOnFailed();
  void GiveUp();
  // The map's button: opens the level popup of the level to play next.
  void OpenLevelFromMap();

 private:
  engine::Routine Show();
  engine::Routine Banner();
  void Refresh();
  bool bannerStopped_ = false;
  bool bannerResumed_ = false;
};

// Polls the session and the player each frame into one line of text: level, moves or time,
// score, stars and the goals.
class PlaceholderHud : public engine::Behaviour {
 public:
  engine::Ref<render::Text> text;
  void Update() override;
  // What the line says now.
  static std::string Describe();
};
