// The session's state setter with its entry actions, the first frame, preparing a level, switching
// between the map and the game view, and the per-frame input and developer keys.
#include <charconv>

#include "board/Item.h"
#include "board/Square.h"
#include "levels/LevelDebugger.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/Time.h"
#include "platform/render/Canvas.h"
#include "platform/render/RectTransform.h"
#include "platform/render/SpriteRenderer.h"
#include "progress/InitScript.h"
#include "services/AdPlacement.h"
#include "services/RecordStore.h"
#include "session/BoostAnimation.h"
#include "session/LevelManager.h"
#include "match/Clearing.h"
#include "session/SessionAudio.h"

using engine::GameObject;
using engine::Input;
using engine::KeyCode;
using engine::Vec3;

namespace {

// The whole text has to be a number: "12" gives 12, while "12a", an empty text or a value too
// large for int gives 0, which the Map entry takes as no request. "-3" parses to -3 and is turned
// down by the caller's `asked > 0` test.
int ParseLevelRequest(const std::string& text) {
  int v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  return r.ec == std::errc() && r.ptr == text.data() + text.size() ? v : 0;
}

void SaveRecordUnlessTest(RecordStore* db) {
  if (db && !db->isTest) db->SaveUserData();
}

// Switching a canvas's pointer handling off and on again drops a press that began on the old view.
void ResetRaycaster(GameObject* canvas) {
  if (!canvas) return;
  if (auto* r = canvas->GetComponent<render::GraphicRaycaster>()) {
    r->SetEnabled(false);
    r->SetEnabled(true);
  }
}

void SetActive(const engine::Ref<GameObject>& obj, bool value) {
  if (obj) obj->SetActive(value);
}

// In real time: while an interstitial holds game time, the pre-play banner (in real time too) goes
// on and the board is fitted to the view; a zoom coming after that would undo the fit.
engine::Routine CallAfterRealtime(float seconds, LevelManager* lm, void (LevelManager::*fn)()) {
  co_await engine::WaitForSecondsRealtime(seconds);
  (lm->*fn)();
}

}  // namespace

const char* LevelManager::StateName() const { return GameStateName(GameStatus); }

// The ads check comes before the entry actions because those may set a further state themselves;
// placed after them, it would hear of the nested state before the outer one.
void LevelManager::EnterState(GameState value) {
  if (player) player->CheckAdsEvents(value);
  RunEntryActions(value);
}

// Some cases set the next state from inside (Map for a requested level, PrepareGame when it
// fails). The nested state's actions then finish before the outer case goes on, and GameStatus may
// no longer equal `value`. The switch has no default, so a compiler that warns about unhandled
// enum values points out a new state left without a case.
void LevelManager::RunEntryActions(GameState value) {
  switch (value) {
    case GameState::Map: {
      GameData* record = cloud ? &cloud->data : nullptr;
      if (const int asked = record ? ParseLevelRequest(record->UOpenedLevelTest) : 0; asked > 0) {
        // A level asked for from outside (a link, the command line) skips the map. The request is
        // cleared first, so preparing a level that fails cannot ask for it again.
        record->UOpenedLevelTest = "0";
        SaveRecordUnlessTest(cloud.get());
        StartLevel(asked);
      } else {
        session_audio::Music(music.get(), 0);
        EnableMap(true);
        OnMapState.Invoke();
      }
          // passLevelCounter counts entries into PrepareGame: with ShowRateEvery at 3, the rating
          // is asked for at counts 3, 6, 9 and so on while URated is "0". A count of 0 is excluded
          // because 0 % 3 is 0 as well, and ShowRateEvery must be above 0 to be a divisor.
          if (player && record && passLevelCounter > 0 && player->ShowRateEvery > 0 &&
          passLevelCounter % player->ShowRateEvery == 0 && record->URated == "0")
        player->ShowRate();
      break;
    }
    case GameState::PrepareGame:
      ++passLevelCounter;
      session_audio::Music(music.get(), 1);
      if (!PrepareGame()) {
        // The level cannot be played (the log says why): back to the map rather than a broken board.
        engine::Debug::LogError("Level " + std::to_string(currentLevel) + " was not started.");
        gameStatus(GameState::Map);
      }
      break;
    case GameState::Playing:
      // Pause leaves the time scale at 0, so going back to play has to restore it here.
      engine::Time::SetTimeScale(1);
      cascade->StartHintSearch();
      break;
    case GameState::GameOver:
      events.LevelLost.Raise();
      OnLose.Invoke();
      break;
    case GameState::Pause:
      engine::Time::SetTimeScale(0);
      ad_placement::Interstitial(adObjects);
      break;
    case GameState::PreWinAnimations:
      StartCoroutine(PreWinAnimationsCor());
      break;
    case GameState::Win:
      WinBookkeeping();
      break;
    case GameState::WaitForPopup:
      InitLevel();
      RestartClock();
      OnLevelLoaded.Invoke();
      break;
    case GameState::PreFailed:
      events.OutOfMoves.Raise();
      ad_placement::Interstitial(adObjects);
      break;
    case GameState::WaitAfterClose:
    case GameState::RegenLevel:
      break;
  }
}

void LevelManager::Start() {
  SocialEnabled = true;
  enableInApps = false;
  gameStatus(GameState::Map);
  // Makes up to 20 effects ahead for the cascade's pool, each with its sprite renderer off so that
  // it stays unseen while it waits.
  if (const engine::Template* expl = engine::Resources::Load("Prefabs/Effects/ItemExpl")) {
    cascade->itemExplPool.clear();
    for (int i = 0; i < 20; ++i) {
      GameObject* effect = engine::Instantiate(expl, transform().position());
      if (!effect) break;
      if (auto* r = effect->GetComponentInChildren<render::SpriteRenderer>(true)) r->SetEnabled(false);
      cascade->itemExplPool.emplace_back(effect);
    }
  }
  // Reset after entering Map, because a level requested from outside has by then gone through
  // PrepareGame and raised the counter to 1.
  passLevelCounter = 0;
}

// Clears what the last level left, hides the map, then loads currentLevel. On false the map is
// already hidden and the board root emptied, so the caller must enter Map again to give the player
// a view.
bool LevelManager::PrepareGame() {
  ActivatedBoost(BoostType::None);
  ResetForLevel();
  view.HideStarMarks();
  EnableMap(false);
  // The root goes back to the origin before firstSquarePosition is read from it, so no offset from
  // an earlier level carries over.
  if (GameField) {
    GameField->transform().SetPosition({0, 0, 0});
    firstSquarePosition = GameField->transform().position().xy();
  }
  board->Reset(maxCols, maxRows);
  if (!LoadLevel(currentLevel)) return false;
  // Has to follow both ResetForLevel, which sets the count to 0, and LoadLevel, which supplies the
  // level's squares. The limit type raised below depends on the loaded level in the same way.
  TargetBlocks(CountJellyLayers(levelSquaresFile));
  SessionView::ShowBanner(Level.get(), "PrePlay", true);
  events.LimitKnown.Raise(limitType == LIMIT::TIME);
  OnEnterGame.Invoke();
  return true;
}

// The number is stored first because setting the state prepares currentLevel at once. On return
// the level is prepared, or the session is back on the map.
void LevelManager::StartLevel(int number) {
  currentLevel = number;
  gameStatus(GameState::PrepareGame);
}

void LevelManager::EnableMap(bool enable) {
  ResetRaycaster(popups && popups->activeInHierarchy() ? popups.get() : nullptr);
  engine::Camera* cam = GetComponent<engine::Camera>();
  if (enable) {
    myenable = true;
    if (cam) cam->orthographicSize = 7.111111f;
  } else {
    myenable = false;
    if (player) player->progress().MarkStopped();
    if (Level)
      if (engine::Transform* panel = Level->transform().Find("Canvas/Panel"))
        if (auto* rect = panel->gameObject()->GetComponent<render::RectTransform>()) rect->SetAnchoredPosition({0, 0});
    StartCoroutine(CallAfterRealtime(0.1f, this, &LevelManager::DelayIt));
    if (Level)
      if (engine::Transform* canvas = Level->transform().Find("Canvas")) ResetRaycaster(canvas->gameObject());
  }
  if (LevelsMap) {
    // Off and on again, so the map sets itself up afresh each time it opens.
    LevelsMap->SetActive(!enable);
    LevelsMap->SetActive(enable);
  }
  SetActive(Level, !enable);
  // Opening a level does not show GameField here; it stays hidden until its board is built.
  if (enable) {
    SetActive(GameField, false);
  } else if (engine::Camera* main = engine::Camera::main()) {
    main->transform().SetPosition({0, 0, -15});
  }
  // Done in both directions, so the last board's objects are neither kept behind the map nor mixed
  // with the next level's.
  if (GameField)
    for (GameObject* child : GameField->transform().children()) engine::Destroy(child);
}

// The quit panel does not count as an open popup, so a back key pressed while it shows still
// reaches OnBackOnMap.
bool LevelManager::PopupOpen() const {
  GameObject* global = popups.get();
  if (!global || !global->activeInHierarchy()) return false;
  for (GameObject* popup : global->transform().children())
    if (popup->activeSelf() && !(player && player->QuitPanel.get() == popup)) return true;
  return false;
}

// Developer keys come first, so a state they set already decides how the back key and the pointer
// are handled in the same frame.
void LevelManager::Update() {
  HandleDeveloperKeys();
  // With a popup open the back key is the popup's (it closes the one on top, or nothing).
  if (Input::GetKeyUp(KeyCode::Escape) && !PopupOpen()) {
    if (GameStatus == GameState::Map) {
      // The player object asks first (its quit panel); without one the game quits.
      if (player)
        player->OnBackOnMap();
      else
        engine::Engine::Get().Quit();
    } else if (GameStatus == GameState::Playing) {
      events.PauseAsked.Raise();
    }
  }
  if (GameStatus != GameState::Playing) return;
  if (Input::GetMouseButtonDown(0)) {
    HandlePointer();
  } else if (Input::GetMouseButtonUp(0)) {
    // Passes the piece under the pointer at the moment of release, which is null when the pointer
    // is over none.
    if (swapInput) swapInput->Release(PieceAtPointer());
  }
}

// Goes from screen point to world point to the collider there; null without a main camera, without
// a collider, or when the collider's object has no Item.
Item* LevelManager::PieceAtPointer() const {
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return nullptr;
  const Vec3 world = cam->ScreenToWorldPoint(Vec3(Input::mousePosition()));
  engine::Collider2D* hit = engine::Physics2D::OverlapPoint(world.xy());
  return hit ? hit->GetComponent<Item>() : nullptr;
}

// A press either spends the active bomb or colour boost on the piece or starts a swap. A boost
// that does not suit the piece, such as Bomb on an INGREDIENT, stays active and the press is
// treated as a swap.
void LevelManager::HandlePointer() {
  OnStartPlay.Invoke();
  Item* piece = PieceAtPointer();
  // Update has already checked the state, but the OnStartPlay listeners have run since and may
  // have changed it.
  if (!piece || dragBlocked || GameStatus != GameState::Playing) return;
  const BoostType boost = ActiveBoostType();
  const ItemsTypes kind = piece->currentType;
  // Blocks dragging while the effect plays and hands it the piece's square and this session, which
  // it needs to act on the board. The boost is released here, at the tap, so a second tap cannot
  // use it again.
  auto startEffect = [&](const char* templatePath) {
    DragBlocked(true);
    GameObject* effect = engine::Instantiate(engine::Resources::Load(templatePath), piece->transform().position(),
                                             piece->transform().rotation());
    if (effect) {
      for (auto* r : effect->GetComponentsInChildren<render::SpriteRenderer>(true)) r->sortingOrder = 4;
      if (auto* anim = effect->GetComponent<BoostAnimation>()) {
        anim->square = piece->square;
        anim->session = this;
      }
    }
    ActivatedBoost(BoostType::None);
  };
  if (boost == BoostType::Bomb && kind != ItemsTypes::BOMB && kind != ItemsTypes::INGREDIENT) {
    session_audio::Play(sounds.get(), &SoundBase::boostBomb);
    startEffect("Prefabs/Effects/bomb");
  } else if (boost == BoostType::Random_color && kind != ItemsTypes::BOMB) {
    session_audio::Play(sounds.get(), &SoundBase::boostColorReplace);
    startEffect("Prefabs/Effects/random_color_item");
  } else if ((!piece->square || piece->square->type != SquareTypes::WIREBLOCK) && swapInput) {
    swapInput->Press(piece);
  }
}

bool LevelManager::SwapIsFree() const { return ActiveBoostType() == BoostType::Hand; }

void LevelManager::SpendFreeSwap() { ActivatedBoost(BoostType::None); }

void LevelManager::HandleDeveloperKeys() {
  if (Input::GetKeyDown(KeyCode::Space)) cascade->NoMatches();
  if (Input::GetKeyDown(KeyCode::W)) gameStatus(GameState::PreWinAnimations);
  // Leaves one move or second, so the next counted one brings Limit to 0 and CheckWinLose takes
  // its limit-used-up branch.
  if (Input::GetKeyDown(KeyCode::L)) Limit = 1;
  if (Input::GetKeyDown(KeyCode::F2)) {
    std::vector<int> colours(99, 0);
    // Stops at the grid size or at the 99 slots, whichever comes first; a 9 by 11 board fills them
    // exactly.
    for (int i = 0; i < maxCols * maxRows && i < 99; ++i) {
      Square* sq = i < static_cast<int>(board->cells.size()) ? board->cells[static_cast<std::size_t>(i)].get() : nullptr;
      // -1 marks a cell without a square, 0 a square without a piece; otherwise the piece's COLOR
      // is stored.
      colours[static_cast<std::size_t>(i)] = !sq ? -1 : sq->item ? sq->item->COLOR : 0;
    }
    LevelDebugger::SaveMap(colours, maxCols, maxRows);
  }
  if (Input::GetKeyDown(KeyCode::F3)) {
    const std::vector<int> colours = LevelDebugger::LoadMap(maxCols, maxRows);
    for (int i = 0; i < maxCols * maxRows && i < static_cast<int>(colours.size()); ++i) {
      Square* sq = i < static_cast<int>(board->cells.size()) ? board->cells[static_cast<std::size_t>(i)].get() : nullptr;
      // Only pieces already on the board are recoloured: negative entries and empty squares are
      // skipped, so loading neither adds nor removes a piece.
      if (colours[static_cast<std::size_t>(i)] >= 0 && sq && sq->item) sq->item->SetColor(colours[static_cast<std::size_t>(i)]);
    }
  }
}
