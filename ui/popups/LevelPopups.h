#pragma once
// The popups around playing a level: the level popup on the map, the pre-play banner, pause, the
// win and the failed popups, and the game-over notice.
#include "platform/engine/Routine.h"
#include "ui/popups/PopupBase.h"

// "MenuPlay": the chosen level's stars and goal, the boosts to take, and Play, which spends a life.
class LevelPopup : public PopupBase {
 public:
  // Presses of Play (paces the interstitial: every other press, the first one included).
  int count = 0;
  void Play();
  // The lives shop, when lives are short of the cap.
  void BuyLifeShop();
  bool ClosedByBackKey() const override { return true; }

 protected:
  void Shown() override;
  void ShowFinished() override;
};

// "PrePlay": the level's goal over the board, closing itself at the end of its show.
class PrePlayPopup : public PopupBase {
 protected:
  void ShowFinished() override;
};

// "MenuPause": the sound and music switches, Resume and Give up.
class PausePopup : public PopupBase {
 public:
  // Resume.
  void Play();
  bool ComesWithTheRectangle() const override { return true; }

 protected:
  void Shown() override;
  void ShowFinished() override;
};

// "MenuComplete": the stars one by one, the score counted up; Next goes back to the map with the
// next level's popup.
class WinPopup : public PopupBase {
 public:
  void Next();
  bool ComesWithTheRectangle() const override { return true; }

 protected:
  void Shown() override;
  void ShowFinished() override;
  void Closing() override;

 private:
  engine::Routine ShowStars();
  engine::Routine CountTheScore();
};

// "MenuFailed": Try again, or Map.
class FailedPopup : public PopupBase {
 public:
  void Start() override;
  // Map: back to the map, and the popup goes with it.
  void Play();
  bool ComesWithTheRectangle() const override { return true; }

 protected:
  void Closing() override;
};

// "MenuGameOver": no moves left; Continue goes back to the map.
class GameOverPopup : public PopupBase {};
