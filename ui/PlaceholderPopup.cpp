#include "ui/PlaceholderPopup.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "progress/InitScript.h"
#include "progress/PopupCalls.h"
#include "services/FirebaseDB.h"
#include "session/BoostIcon.h"
#include "session/LevelManager.h"
#include "session/SessionAudio.h"

namespace {

LevelManager* Session() { return LevelManager::THIS.get(); }

bool Contains(const std::string& s, std::string_view part) { return s.find(part) != std::string::npos; }

void ShowGlobal(std::string_view name) {
  if (engine::GameObject* popup = LevelManager::GlobalPopup(name)) popup->SetActive(true);
}

}  // namespace

// Registers two steps under message names so they can be called by name. The PopupCalls hooks are
// shared: each new popup sets them again to the same captureless code, which acts on the object
// passed in, not on this one.
PlaceholderPopup::PlaceholderPopup() {
  RegisterMessage("OnFinished", [this] { OnFinished(); });
  RegisterMessage("WaitForGiveUp", [this] { WaitForGiveUp(); });
  // The rewarded-video payout closes the shops and continues the offer.
  PopupCalls::CloseMenu = [](engine::GameObject* go) {
    if (auto* p = go->GetComponent<PlaceholderPopup>()) p->CloseMenu();
  };
  PopupCalls::GoOnFailed = [](engine::GameObject* go) {
    if (auto* p = go->GetComponent<PlaceholderPopup>()) p->GoOnFailed();
  };
}

void PlaceholderPopup::OnEnable() {
  const std::string& name = gameObject()->name();
  // Word labels, the pre-complete banner and the map appear without the swish.
  const bool popup = !Contains(name, "gratzWord") && name != "CompleteLabel" && name != "NoMoreMatches" &&
                     name != "PreCompleteBanner" && name != "LevelsMap";
  if (popup) session_audio::PlayAt(&SoundBase::swish, 0);
  Refresh();
  if (name == "PreFailed") {
    session_audio::PlayAt(&SoundBase::gameOver, 0);
    // Both flags are cleared before the coroutine starts; a bannerResumed_ left over from an
    // earlier offer would let Banner run past the decision.
    bannerStopped_ = bannerResumed_ = false;
    StartCoroutine(Banner());
  } else {
    StartCoroutine(Show());
  }
}

void PlaceholderPopup::OnDisable() { bannerStopped_ = false; }

engine::Routine PlaceholderPopup::Show() {
  // Counts real time, so a popup shown while the time scale is 0 still reaches OnFinished.
  co_await engine::WaitForSecondsRealtime(showSeconds);
  OnFinished();
}

engine::Routine PlaceholderPopup::Banner() {
  co_await engine::WaitForSeconds(bannerSeconds);
  // Opens the decision. The loop below then idles frame by frame until GoOnFailed or GiveUp sets
  // bannerResumed_, and the second wait plays the banner out.
  WaitForGiveUp();
  while (!bannerResumed_) co_await engine::NextFrame();
  co_await engine::WaitForSeconds(bannerSeconds);
  OnFinished();
}

void PlaceholderPopup::Refresh() {
  LevelManager* lm = Session();
  const std::string& name = gameObject()->name();
  if (!label || !lm) return;
  if (name == "MenuComplete") {
    // One asterisk per star, so 3 stars print as ***. The count must not be negative, as it
    // becomes a string length.
    label->text = "Level " + std::to_string(lm->currentLevel) + " complete!\n" + std::string(lm->stars, '*') +
                  "\nScore " + std::to_string(LevelManager::Score);
  } else if (name == "MenuFailed") {
    label->text = "Level " + std::to_string(lm->currentLevel) + " failed\nScore " + std::to_string(LevelManager::Score);
  } else if (name == "PreFailed") {
    // On a moves level with 5 extra moves and a cost of 12 this reads "Out of moves!", then "5
    // more moves for 12 gems?".
    label->text = std::string(lm->limitType == LIMIT::MOVES ? "Out of moves!" : "Out of time!") + "\n" +
                  std::to_string(lm->limitType == LIMIT::MOVES ? lm->ExtraFailedMoves : lm->ExtraFailedSecs) +
                  (lm->limitType == LIMIT::MOVES ? " more moves" : " more seconds") + " for " +
                  std::to_string(lm->FailedCost) + " gems?";
  } else if (name == "MenuPlay") {
    label->text = "Level " + std::to_string(engine::PlayerPrefs::GetInt("OpenLevel", lm->currentLevel));
  } else if (name == "LevelsMap") {
    label->text = "Play level " + std::to_string(std::max(1, engine::PlayerPrefs::GetInt("OpenLevel", 1)));
  }
}

void PlaceholderPopup::OnFinished() {
  LevelManager* lm = Session();
  engine::GameObject* go = gameObject();
  const std::string& name = go->name();
  if (name == "PrePlay") {
    CloseMenu();
    // Set after CloseMenu, which may itself change the state of a paused session.
    if (lm) lm->gameStatus(GameState::WaitForPopup);
  } else if (name == "PreFailed") {
    // Giving up and continuing both end here, and the limit tells them apart: still at 0 means
    // game over, while a refilled limit lets play go on.
    if (lm && lm->Limit <= 0) lm->gameStatus(GameState::GameOver);
    CloseMenu();
  } else if (name == "MenuPause") {
    // The session pauses once the show has ended, and only from Playing, so another state is not
    // overwritten.
    if (lm && lm->GameStatus == GameState::Playing) lm->gameStatus(GameState::Pause);
  } else if (name == "MenuPlay") {
    for (const char* path : {"Image/Boost1", "Image/Boost2", "Image/Boost3"})
      if (engine::Transform* t = go->transform().Find(path))
        if (auto* b = t->gameObject()->GetComponent<BoostIcon>()) b->InitBoost();
  } else if (Contains(name, "gratzWord") || name == "NoMoreMatches" || name == "CompleteLabel") {
    go->SetActive(false);
  }
}

void PlaceholderPopup::Play() {
  LevelManager* lm = Session();
  const std::string& name = gameObject()->name();
  session_audio::Play(&SoundBase::click);
  if (!lm) return;
  if (name == "MenuFailed") {
    lm->gameStatus(GameState::Map);
  } else if (name == "MenuPlay") {
    InitScript* player = InitScript::Instance.get();
    // Without a life, or without a player record, nothing is spent and the level popup stays open
    // beneath the life shop.
    if (player && InitScript::Lifes >= 1) {
      player->SpendLife(1);
      lm->gameStatus(GameState::PrepareGame);
      CloseMenu();
    } else {
      ShowGlobal("LiveShop");
    }
  } else if (name == "MenuPause") {
    // Closing comes first because CloseMenu turns Pause into WaitAfterClose in the game scene;
    // Playing must be set last to be the state that remains.
    CloseMenu();
    lm->gameStatus(GameState::Playing);
  }
}

void PlaceholderPopup::CloseMenu() {
  LevelManager* lm = Session();
  engine::GameObject* go = gameObject();
  const std::string& name = go->name();
  session_audio::Play(&SoundBase::click);
  if (lm && name == "MenuComplete") {
    lm->gameStatus(GameState::Map);
    // Stored before MenuPlay is shown, because that popup's label reads OpenLevel as it is
    // enabled: finishing level 7 offers level 8.
    engine::PlayerPrefs::SetInt("OpenLevel", lm->currentLevel + 1);
    lm->LoadLevel();
    ShowGlobal("MenuPlay");
    if (FirebaseDB::instance && !FirebaseDB::instance->isTest) FirebaseDB::instance->SaveUserData();
  } else if (lm && name == "MenuFailed") {
    lm->gameStatus(GameState::Map);
  }
  if (lm && engine::SceneManager::GetActiveScene().name == "game" && lm->GameStatus == GameState::Pause)
    lm->gameStatus(GameState::WaitAfterClose);
  session_audio::PlayAt(&SoundBase::swish, 1);
  go->SetActive(false);
}

void PlaceholderPopup::BackToMap() {
  engine::Time::SetTimeScale(1);
  // The state leaves Pause before CloseMenu runs, so CloseMenu does not replace it with
  // WaitAfterClose.
  if (LevelManager* lm = Session()) lm->gameStatus(GameState::GameOver);
  CloseMenu();
}

void PlaceholderPopup::WaitForGiveUp() { bannerStopped_ = true; }

void PlaceholderPopup::BuyFailed() {
  LevelManager* lm = Session();
  InitScript* player = InitScript::Instance.get();
  if (!bannerStopped_ || !lm) return;  // presses while the banner moves are ignored
  // When the gems fall short, bannerStopped_ stays true, so the offer is still waiting after the
  // shop and can be pressed again.
  if (player && InitScript::Gems >= lm->FailedCost) {
    player->SpendGems(lm->FailedCost);
    GoOnFailed();
  } else {
    ShowGlobal("GemsShop");
  }
}

void PlaceholderPopup::GoOnFailed() {
  // The limit is refilled before the banner is released, since OnFinished later reads it. There is
  // no check of bannerStopped_ here, unlike in BuyFailed.
  if (LevelManager* lm = Session()) lm->ContinueAfterOffer();
  bannerStopped_ = false;
  bannerResumed_ = true;
}

void PlaceholderPopup::GiveUp() {
  // Leaves the limit alone, so Banner's closing OnFinished finds it at 0 and ends the level.
  bannerStopped_ = false;
  bannerResumed_ = true;
}

void PlaceholderPopup::OpenLevelFromMap() {
  LevelManager* lm = Session();
  if (!lm) return;
  int level = engine::PlayerPrefs::GetInt("OpenLevel", lm->currentLevel);
  // The range is 1 to 98; a stored 99 starts again at level 1.
  if (level >= 99 || level < 1) level = 1;
  engine::PlayerPrefs::SetInt("OpenLevel", level);
  lm->LoadLevel();
  ShowGlobal("MenuPlay");
}

std::string PlaceholderHud::Describe() {
  LevelManager* lm = Session();
  if (!lm) return "";
  std::string s = "Level " + std::to_string(lm->currentLevel) + "   " +
                  (lm->limitType == LIMIT::MOVES ? "Moves " : "Time ") + std::to_string(lm->Limit) + "   Score " +
                  std::to_string(LevelManager::Score) + "   " + std::string(static_cast<std::size_t>(lm->stars), '*');
  // Indexed by the goal's type, so the order must follow the values of Target, and a new kind of
  // goal needs an entry here.
  static const char* const kinds[] = {"score", "collect", "ingredients", "jelly"};
  for (const auto& goal : lm->targetObject) {
    s += "\n" + std::string(kinds[static_cast<int>(goal.type)]);
    if (goal.type == Target::COLLECT) s += " colour " + std::to_string(goal.color);
    // The shown count is capped at the target: 12 collected of 10 reads 10/10.
    s += ": " + std::to_string(std::min(goal.countCollected, goal.targetCount)) + "/" + std::to_string(goal.targetCount);
    if (goal.Done()) s += " done";
  }
  return s;
}

void PlaceholderHud::Update() {
  if (text) text->text = Describe();
}
