/*
 * The popups hook into steps that PopupBase runs: Shown as the object appears, ShowFinished at the
 * end of the show clip, Closing inside CloseMenu. They steer the game by handing states to the
 * LevelManager. The chosen level travels in the "OpenLevel" preference, which the win popup writes
 * and the level popup reads. Stars are hidden first and then lit by count, since an object shown
 * again keeps its children as they were.
 */
#include "ui/popups/LevelPopups.h"

#include "audio/SoundBase.h"
#include "map/LevelsMap.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Time.h"
#include "progress/InitScript.h"
#include "services/RecordStore.h"
#include "session/LevelManager.h"
#include "ui/AdCalls.h"
#include "ui/BoostIcon.h"
#include "ui/UiNames.h"
#include "ui/popups/PopupSupport.h"

using engine::GameObject;
using popup_support::Player;
using popup_support::Session;
using popup_support::SetShown;

// ---- the level popup ----

void LevelPopup::Shown() {
  for (int n = 1; n <= 3; ++n) SetShown(Child("Image/Star" + std::to_string(n)), false);
  int s = 0;
  const int level = engine::PlayerPrefs::GetInt("OpenLevel", 1);
  // The last matching entry wins; without one, or with a count outside 1 to 3, no star is lit.
  if (recordStore)
    for (const ULevelsStars& entry : recordStore->data.ULevelStars)
      if (entry.levelNo == level) s = entry.stars;
  if (s >= 1 && s <= 3)
    for (int n = 1; n <= s; ++n) SetShown(Child("Image/Star" + std::to_string(n)), true);
}

void LevelPopup::ShowFinished() {
  for (const char* path : {"Image/Boost1", "Image/Boost2", "Image/Boost3"})
    if (GameObject* b = Child(path))
      if (auto* boost = b->GetComponent<BoostIcon>()) boost->InitBoost();
}

void LevelPopup::Play() {
  engine::Debug::Log("play........");
  // Raised on presses that find no life as well, so the interstitial follows presses, not levels
  // begun.
  ++count;
  PlaySound(&SoundBase::click);
  engine::Debug::Log("play1........");
  // Every other press of Play shows an interstitial, the first one included.
  if (count % 2 == 1) ad_calls::ShowInterstitial();
  InitScript* player = Player();
  if (player && player->progress().lives() >= 1) {
    engine::Debug::Log("play2........");
    player->SpendLife(1);
    if (LevelManager* lm = Session()) lm->gameStatus(GameState::PrepareGame);
    CloseMenu();
    engine::Debug::Log("play3........");
  } else {
    BuyLifeShop();
  }
}

void LevelPopup::BuyLifeShop() {
  PlaySound(&SoundBase::click);
  InitScript* player = Player();
  // At the cap no shop opens: with 5 of 5 lives a press only makes its click.
  if (player && player->progress().lives() < player->progress().settings.capOfLife)
    popup_support::ShowGlobal(ui_names::kLiveShop);
}

// ---- the pre-play banner ----

void PrePlayPopup::ShowFinished() {
  CloseMenu();
  if (LevelManager* lm = Session()) lm->gameStatus(GameState::WaitForPopup);
}

// ---- pause ----

void PausePopup::Shown() {
  ShowTheRectangle();
  popup_support::ShowSoundMarkers(gameObject(), recordStore.get());
}

void PausePopup::ShowFinished() {
  // Waits for the end of the show clip and pauses only a level in play, so opened on the map this
  // popup leaves the state alone.
  if (LevelManager* lm = Session(); lm && lm->GameStatus == GameState::Playing) lm->gameStatus(GameState::Pause);
}

void PausePopup::Play() {
  engine::Debug::Log("play........");
  PlaySound(&SoundBase::click);
  CloseMenu();
  // CloseMenu moves a paused game scene to WaitAfterClose, so Playing is asked for last.
  if (LevelManager* lm = Session()) lm->gameStatus(GameState::Playing);
}

// ---- the win ----

void WinPopup::Shown() {
  for (int n = 1; n <= 3; ++n) SetShown(Child("Image/Star" + std::to_string(n)), false);
}

void WinPopup::ShowFinished() {
  StartCoroutine(ShowStars());
  StartCoroutine(CountTheScore());
}

engine::Routine WinPopup::ShowStars() {
  const int stars = Session() ? Session()->stars : 0;
  // At most three stars are lit, half a second apart; star 1 plays sound 0, star 3 sound 2.
  for (int i = 1; i <= stars && i <= 3; ++i) {
    SetShown(Child("Image/Star" + std::to_string(i)), true);
    PlaySoundAt(&SoundBase::star, i - 1);
    co_await engine::WaitForSeconds(0.5f);
  }
}

engine::Routine WinPopup::CountTheScore() {
  render::Text* label = popup_support::TextOf(Child("Image/Score"));
  if (!label) co_return;
  // A score of 1200 shows 0, 500 and 1000; the line after the loop puts the exact 1200.
  for (int v = 0; v <= LevelManager::Score; v += 500) {
    label->text = std::to_string(v);
    co_await engine::WaitForSeconds(0.00001f);
  }
  label->text = std::to_string(LevelManager::Score);
}

void WinPopup::Next() {
  ad_calls::HideRect();
  ad_calls::ShowBanner();
  PlaySound(&SoundBase::click);
  CloseMenu();
}

// Back on the map, with the next level's popup open.
void WinPopup::Closing() {
  LevelManager* lm = Session();
  if (!lm) return;
  lm->gameStatus(GameState::Map);
  const int next = lm->currentLevel + 1;
  // Stored before the level popup is shown, because its Shown step reads it at once.
  engine::PlayerPrefs::SetInt("OpenLevel", next);
  lm->LoadLevel(next);
  LevelsMap* map = lm->LevelsMap ? lm->LevelsMap->GetComponent<LevelsMap>() : nullptr;
  // A missing map counts as 0 levels, so no popup opens for a current level of 1 or more.
  if (static_cast<int>(map ? map->GetMapLevels().size() : 0) >= lm->currentLevel)
    popup_support::ShowGlobal(ui_names::kMenuPlay);
  popup_support::SaveRecordUnlessTest(recordStore.get());
}

// ---- the failed level ----

void FailedPopup::Start() { ShowTheRectangle(); }

// The move to the map sits in Closing, which CloseMenu calls.
void FailedPopup::Play() {
  engine::Debug::Log("play........");
  PlaySound(&SoundBase::click);
  CloseMenu();
}

void FailedPopup::Closing() {
  if (LevelManager* lm = Session()) lm->gameStatus(GameState::Map);
}
