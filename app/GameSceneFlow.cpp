/*
 * Ties events from the map and the player object to the level session and the popups, and
 * furnishes the game scene with camera fitting, background and lesson overlay. AddSceneFlowObjects
 * installs the flow first and then the rest; the flow needs the InitScript object to exist
 * already. Connect keeps references and listener tokens, the handlers look popups up by name as
 * each event comes, and OnDestroy gives the tokens back.
 */
#include "app/GameSceneFlow.h"

#include <string>

#include "map/LevelsMap.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/render/EventSystem.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "progress/InitScript.h"
#include "services/RecordStore.h"
#include "session/LevelManager.h"
#include "ui/AspectCamera.h"
#include "ui/Background.h"
#include "ui/HandTutorial.h"
#include "ui/RewardIcon.h"
#include "ui/SceneFlowPopups.h"
#include "ui/TutorialManager.h"
#include "ui/UiNames.h"
#include "ui/popups/OfferPopups.h"
#include "ui/popups/PopupBase.h"

namespace quince::app {

using engine::GameObject;

namespace {

// Between the ordinary pieces (2) and the raised cells (4).
constexpr int kOverlayOrder = 3;
// Above the veil (3) and the raised cells (4), so neither covers the pointing hand.
constexpr int kHandOrder = 20;
// Far below the pieces' order of 2, so the picture stays behind the board.
constexpr int kBackgroundOrder = -20;
// The files are numbered from 0, so 5 means level_0 to level_4.
constexpr int kBackgroundPictures = 5;

void AddBackground(LevelManager& session) {
  if (!session.Level) return;
  GameObject* go = GameObject::Create("Background", &session.Level->transform());
  go->transform().SetLocalPosition({0, 0, 10});
  auto* r = go->AddComponent<render::SpriteRenderer>();
  r->sortingOrder = kBackgroundOrder;
  auto* background = go->AddComponent<Background>();
  for (int i = 0; i < kBackgroundPictures; ++i)
    background->pictures.push_back(render::Sprites::Load("Sprites/Backgrounds/level_" + std::to_string(i)));
  // front() needs at least one picture, so kBackgroundPictures must not drop to 0.
  r->sprite = background->pictures.front();
}

// Under the game view, so the overlay goes with the level when the map shows.
void AddTutorial(LevelManager& session) {
  if (!session.Level) return;
  GameObject* managerObj = GameObject::Create("TutorialManager", &session.Level->transform());
  auto* manager = managerObj->AddComponent<TutorialManager>();

  GameObject* overlay = GameObject::Create("Tutorial", &managerObj->transform());
  overlay->transform().SetLocalPosition({0, 0, -1});
  // The veil is one colour: a plain fill 50 world units across, where the picture would be
  // rasterised at 3054 × 3054 (37 MB, twice over while it is made) to be mostly clipped away.
  GameObject* veil = GameObject::Create("Dim", &overlay->transform());
  veil->transform().SetLocalScale({50, 50, 1});
  auto* dim = veil->AddComponent<render::SpriteRenderer>();
  dim->sprite = render::Sprites::White();
  dim->color = engine::Color::FromRGBA8(10, 15, 36, 158);  // Tutorial/dim.svg's #0a0f24 at 0.62
  dim->sortingOrder = kOverlayOrder;

  GameObject* hand = GameObject::Create("Hand", &overlay->transform());
  auto* handRenderer = hand->AddComponent<render::SpriteRenderer>();
  handRenderer->sprite = render::Sprites::Load("Sprites/Tutorial/hand", 110.0f);
  handRenderer->sortingOrder = kHandOrder;
  hand->AddComponent<HandTutorial>()->tutorialManager = manager;

  // Hidden from the start; the manager and the map are handed the overlay below so that they can
  // reach it while it is inactive.
  overlay->SetActive(false);
  manager->tutorial = overlay;
  if (LevelsMap* map = session.LevelsMap ? session.LevelsMap->GetComponent<LevelsMap>() : nullptr) map->Tutorial = overlay;
}

// A null record is accepted and saves nothing, as does one marked as a test.
void SaveRecordUnlessTest(RecordStore* db) {
  if (db && !db->isTest) db->SaveUserData();
}

}  // namespace

// Call it once per object: a second call would overwrite the tokens that OnDestroy needs to remove
// the first listeners. Each listener holds a Ref to the flow and tests it, so an event that
// arrives after the flow is gone does nothing.
void GameSceneFlow::Connect(LevelManager& session, InitScript& player, LevelsMap* map) {
  session_ = &session;
  player_ = &player;
  map_ = map;
  engine::Ref<GameSceneFlow> self(this);
  if (map)
    levelChosenToken_ = map->levelChosen.Add([self](int level) {
      if (self) self->LevelChosen(level);
    });
  rewardPaidToken_ = player.rewardPaid.Add([self](RewardedAdsType reward) {
    if (self) self->RewardPaid(reward);
  });
  rewardUnpaidToken_ = player.rewardUnpaid.Add([self](RewardedAdsType reward) {
    if (self) self->RewardUnpaid(reward);
  });
  passEveryLevelToken_ = player.passEveryLevelAsked.Add([self] {
    if (self) self->PassEveryLevel();
  });
}

// Either source may be absent, and map_ is null from the start when the scene has no map, so each
// is tested before its listeners are removed.
void GameSceneFlow::OnDestroy() {
  if (map_) map_->levelChosen.Remove(levelChosenToken_);
  if (player_) {
    player_->rewardPaid.Remove(rewardPaidToken_);
    player_->rewardUnpaid.Remove(rewardUnpaidToken_);
    player_->passEveryLevelAsked.Remove(passEveryLevelToken_);
  }
}

// A missing player, canvas or child gives null at its own step, so callers need a single test. The
// lookup is repeated on each call and nothing is cached.
engine::GameObject* GameSceneFlow::Popup(std::string_view name) const {
  engine::GameObject* canvas = player_ ? player_->popups.get() : nullptr;
  engine::Transform* t = canvas ? canvas->transform().Find(name) : nullptr;
  return t ? t->gameObject() : nullptr;
}

// It does not ask whether the popup is open: a hidden one gets the call too. A missing popup, or
// one without a PopupBase, is passed over.
void GameSceneFlow::CloseMenu(std::string_view popup) const {
  if (GameObject* go = Popup(popup))
    if (auto* p = go->GetComponent<PopupBase>()) p->CloseMenu();
}

// The reset of OpenLevel comes before the checks that can refuse the choice, so it happens even
// when no level opens. With 99 stored, a refused click leaves 1; an accepted click on node 12 goes
// on to store 12.
void GameSceneFlow::LevelChosen(int level) {
  using engine::PlayerPrefs;
  LevelManager* session = session_.get();
  if (!session) return;
  // The saved level to open goes back to the first once it has run past the map's last.
  if (PlayerPrefs::GetInt("OpenLevel", session->currentLevel) >= 99) PlayerPrefs::SetInt("OpenLevel", 1);
  // A press on a button also lies over the map behind it, and must not open the level there.
  if (render::EventSystem::IsPointerOverGameObject()) return;
  for (std::string_view popup : {ui_names::kMenuPlay, ui_names::kGemsShop, ui_names::kLiveShop, ui_names::kSettings})
    if (GameObject* go = Popup(popup); go && go->activeSelf()) return;
  // Kept for the next start: the level popup, the leaderboard and the map's stand-in read it.
  PlayerPrefs::SetInt("OpenLevel", level);
  engine::Debug::Log("OpenLevel " + std::to_string(level));
  PlayerPrefs::Save();
  session->LoadLevel(level);
  // Opened after OpenLevel is stored and the level is loaded, because the popup reads the stored
  // number.
  if (GameObject* menu = Popup(ui_names::kMenuPlay)) menu->SetActive(true);
  SaveRecordUnlessTest(session->cloud.get());
}

void GameSceneFlow::RewardPaid(RewardedAdsType reward) {
  // The picture number is the index given to RewardIcon: 1 goes with lives and 0 with gems.
  auto showNotice = [this](int picture) {
    GameObject* notice = Popup(ui_names::kReward);
    if (!notice) return;
    // The notice may still be inactive, so the search is told to include inactive children; the
    // picture is set before the notice appears.
    if (auto* icon = notice->GetComponentInChildren<RewardIcon>(true)) icon->SetIconSprite(picture);
    notice->SetActive(true);
  };
  switch (reward) {
    case RewardedAdsType::GetLives:
      showNotice(1);
      CloseMenu(ui_names::kLiveShop);
      break;
    case RewardedAdsType::GetGems:
      showNotice(0);
      CloseMenu(ui_names::kGemsShop);
      break;
    // No notice here: the out-of-moves popup carries on by itself, and nothing happens if it is
    // absent.
    case RewardedAdsType::GetGoOn:
      if (GameObject* go = Popup(ui_names::kPreFailed))
        if (auto* p = go->GetComponent<OutOfMovesPopup>()) p->GoOnFailed();
      break;
  }
}

// The number of levels is the number of children under the map's "Levels" node. With 100 children
// the loop saves 1 to 99 and leaves out the last; with no node, or a single child, it saves
// nothing.
void GameSceneFlow::PassEveryLevel() {
  if (!player_ || !session_) return;
  GameObject* mapObject = session_->LevelsMap.get();
  engine::Transform* levels = mapObject ? mapObject->transform().Find("Levels") : nullptr;
  const int count = levels ? static_cast<int>(levels->children().size()) : 0;
  for (int i = 1; i < count; ++i) player_->SaveLevelStarsCount(i, 1);
  if (map_) map_->UpdateMapLevels();
}

// The status is checked again because the video ends some time after it was asked for: a game no
// longer at the out-of-moves stage must not get the offer back.
void GameSceneFlow::RewardUnpaid(RewardedAdsType reward) {
  if (reward != RewardedAdsType::GetGoOn) return;
  if (!session_ || session_->GameStatus != GameState::PreFailed) return;
  GameObject* offer = Popup(ui_names::kPreFailed);
  if (offer && !offer->activeSelf()) offer->SetActive(true);
}

GameSceneFlow* InstallGameSceneFlow(LevelManager& session) {
  // The scene's root made the player object; it may not have woken yet.
  GameObject* playerObject = GameObject::Find("InitScript");
  InitScript* player = playerObject ? playerObject->GetComponent<InitScript>() : nullptr;
  if (!player) return nullptr;
  auto* flow = GameObject::Create("GameSceneFlow")->AddComponent<GameSceneFlow>();
  // Null when the map object lacks the component; Connect then leaves out the level listener and
  // still hears the player.
  LevelsMap* map = session.LevelsMap ? session.LevelsMap->GetComponent<LevelsMap>() : nullptr;
  flow->Connect(session, *player, map);
  return flow;
}

void AddSceneFlowObjects(LevelManager& session, bool tutorial) {
  InstallGameSceneFlow(session);
  // The camera fitting lives on the player object and is added only if that object has none yet.
  if (GameObject* player = GameObject::Find("InitScript"))
    if (!player->GetComponent<AspectCamera>()) player->AddComponent<AspectCamera>();
  AddBackground(session);
  if (tutorial) AddTutorial(session);
  // The settings' "How to play" opens the pictures of the menu here too.
  if (GameObject* global = GameObject::Find("CanvasGlobal")) ui_popups::HowToPlay(global);
}

}  // namespace quince::app
