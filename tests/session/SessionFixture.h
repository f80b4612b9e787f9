#pragma once
// A game scene with a session, for tests: a fresh data folder and preference store, the popups
// and the boost buttons, no sound banks. Levels are given inline as a level text and a goal list.
#include <string>

#include "audio/SoundBase.h"
#include "board/Item.h"
#include "board/Square.h"
#include "platform/engine/Camera.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/render/Graphic.h"
#include "platform/sound/AudioSource.h"
#include "progress/InitScript.h"
#include "sdk/CloudTestSupport.h"
#include "services/AdObjects.h"
#include "services/RecordStoreOwner.h"
#include "services/RecordStore.h"
#include "session/LevelManager.h"
#include "ui/AdCalls.h"
#include "ui/BoostBar.h"
#include "ui/BoostIcon.h"
#include "ui/LevelScene.h"
#include "ui/popups/PopupBase.h"
#include "ui/popups/PopupSupport.h"

namespace quince::test {

// A 5 × 5 board of plain cells, moves limit 20, stars 100/200/300.
inline std::string SmallLevel(const std::string& limit = "0/20", const std::string& rows = "") {
  std::string text = "MODE 0\nSIZE 5/5\nLIMIT " + limit + "\nCOLOR LIMIT 5\nSTARS 100/200/300\n";
  text += rows.empty() ? "11 11 11 11 11\n11 11 11 11 11\n11 11 11 11 11\n11 11 11 11 11\n11 11 11 11 11\n" : rows;
  return text;
}

inline const char* kScoreGoal = R"({"targets":[{"type":"SCORE","targetCount":100}]})";

// The live scene's player progress.
inline PlayerProgress& Progress() { return InitScript::Instance->progress(); }

// The ad objects a test makes (adObjects.Ensure()) for the scene it builds: a base of their own, so
// that they outlive the scene, which goes with the engine in ~EngineTest.
struct AdObjectsHolder {
  AdObjectsHolder() { ad_calls::Use(&adObjects); }
  ~AdObjectsHolder() { ad_calls::Use(nullptr); }
  AdObjects adObjects;
  // The record's holder, kept across the scenes a test loads.
  RecordStoreOwner recordOwner;
};

class SessionTest : protected AdObjectsHolder, public CloudTest {
 protected:
  SessionTest() { engine::PlayerPrefs::Reload(); }
  ~SessionTest() override {
    for (GameStateEvent* e : {&LevelManager::OnMapState, &LevelManager::OnEnterGame, &LevelManager::OnLevelLoaded,
                              &LevelManager::OnMenuComplete, &LevelManager::OnStartPlay, &LevelManager::OnWin,
                              &LevelManager::OnLose})
      e->Clear();
  }

  // Builds the scene and runs its first frame (the session enters Map).
  LevelManager& Build(bool testRecord = true, bool withAudio = false) {
    sound::Audio::recorder().Clear();
    LevelSceneOptions options{testRecord, withAudio};
    options.ads = &adObjects;
    options.record = &recordOwner;
    lm = BuildLevelScene(options);
    StepFrames(1);
    return *lm;
  }

  void UseLevel(const std::string& text, const std::string& goals = kScoreGoal, int number = 1) {
    lm->inlineLevel = LevelManager::InlineLevel{text, goals};
    // As the map hands it; the level's labels read the preference.
    lm->currentLevel = number;
    engine::PlayerPrefs::SetInt("OpenLevel", number);
  }

  // From the current state through preparation, the pre-play banner and the slide-in to Playing.
  void StartLevel() {
    lm->gameStatus(GameState::PrepareGame);
    ASSERT_TRUE(StepUntil([&] { return lm->GameStatus == GameState::Playing; }, 10)) << StateName();
  }

  std::string StateName() const { return "state " + std::to_string(static_cast<int>(lm->GameStatus)); }

  GameData& record() { return lm->cloud->data; }

  // The HUD's boost bar, in its order.
  const std::vector<engine::Ref<BoostIcon>>& InPlayButtons() const {
    return lm->Level->GetComponentInChildren<BoostBar>(true)->icons;
  }
  BoostIcon* InPlayButton(BoostType type) const {
    for (const auto& b : InPlayButtons())
      if (b && b->type == type) return b.get();
    return nullptr;
  }
  BoostIcon* LevelPopupButton(BoostType type) const {
    engine::GameObject* menu = popup_support::Global("MenuPlay");
    for (const char* path : {"Image/Boost1", "Image/Boost2", "Image/Boost3"})
      if (engine::Transform* t = menu->transform().Find(path))
        if (auto* b = t->gameObject()->GetComponent<BoostIcon>(); b && b->type == type) return b;
    return nullptr;
  }
  void SetStock(BoostType type, int quantity) {
    for (auto& b : record().UBoosters)
      if (b.type == type) b.quantity = quantity;
  }
  bool Shown(std::string_view popup) const {
    engine::GameObject* go = popup_support::Global(popup);
    if (!go) go = lm->LevelPopup(popup);
    // A popup playing its hide animation counts as closed.
    const auto* popupBehaviour = go ? go->GetComponent<PopupBase>() : nullptr;
    return go && go->activeSelf() && !(popupBehaviour && popupBehaviour->closing());
  }

  // The text of a label by its path under a root object ("Level/Canvas/Panel/LimitBox/Limit").
  static std::string LabelText(std::string_view path) {
    engine::GameObject* go = engine::GameObject::Find(path);
    auto* text = go ? go->GetComponent<render::Text>() : nullptr;
    return text ? text->text : std::string("(no label at ") + std::string(path) + ")";
  }
  // A popup's behaviour by its name, as its class P (ui/popups/).
  template <class P = PopupBase>
  P* Popup(std::string_view name) const {
    engine::GameObject* go = popup_support::Global(name);
    if (!go) go = lm->LevelPopup(name);
    return go ? go->GetComponent<P>() : nullptr;
  }

  // The screen point over a cell's piece.
  engine::Vec2 ScreenOf(int col, int row) const {
    Square* sq = lm->board->GetSquare(col, row);
    return engine::Camera::main()->WorldToScreenPoint(sq->transform().position()).xy();
  }

  // One-shot plays of a sound-bank clip so far.
  int Plays(sound::AudioClipPtr SoundBase::*clip) const {
    return lm && lm->sounds ? sound::Audio::recorder().PlayCount((lm->sounds.get()->*clip)->name()) : 0;
  }

  LevelManager* lm = nullptr;
};

}  // namespace quince::test
