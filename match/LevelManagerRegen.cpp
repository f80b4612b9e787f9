// Filling the board without ready-made lines: at level start, after each refill, and when no move
// is left (the reshuffle).
#include "board/Item.h"
#include "board/Square.h"
#include "match/AI.h"
#include "match/MatchSound.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "session/LevelManager.h"

namespace {
// Recolouring always ends in practice; the cap only keeps a board with too few colours from
// hanging the game.
constexpr int kMaxRecolourPasses = 1000;
}  // namespace

void LevelManager::NoMatches() { StartCoroutine(NoMatchesCor()); }

engine::Routine LevelManager::NoMatchesCor() {
  if (GameStatus != GameState::Playing) co_return;
  match_sound::Play(&SoundBase::noMatch, "noMatch");
  if (engine::GameObject* canvas = engine::GameObject::Find("Canvas"))
    if (engine::Transform* banner = canvas->transform().Find("NoMoreMatches")) banner->gameObject()->SetActive(true);
  gameStatus(GameState::RegenLevel);
  co_await engine::WaitForSeconds(1.0f);
  ReGenLevel();
}

void LevelManager::ReGenLevel() {
  DragBlocked(true);
  if (GameStatus != GameState::Playing) DestroyItems(GameStatus == GameState::RegenLevel);
  OnLevelLoaded.Invoke();
  StartCoroutine(RegenMatches(false));
  OnLevelLoaded.Invoke();
}

engine::Routine LevelManager::RegenMatches(bool onlyFallingItems) {
  if (GameStatus == GameState::RegenLevel) co_await engine::WaitForSeconds(0.5f);
  if (onlyFallingItems)
    onlyFalling = true;
  else
    GenerateNewItems(false);
  co_await engine::WaitForFixedUpdate();
  for (int pass = 0;; ++pass) {
    std::vector<std::vector<Item*>> lines = GetMatches(FindSeparating::NONE, 3);
    if (lines.empty()) break;
    if (pass == kMaxRecolourPasses) {
      engine::Debug::LogError("The board keeps forming lines after " + std::to_string(pass) +
                              " recolourings; it is left as it is.");
      break;
    }
    // Special pieces kept by a reshuffle keep their colour and picture: the plain pieces of the
    // line change instead.
    for (const std::vector<Item*>& line : lines)
      for (std::size_t i = 0; i < line.size(); ++i)
        if (Item* piece = line[i]; piece && piece->currentType == ItemsTypes::NONE)
          piece->GenColor(piece->COLOR + static_cast<int>(i));
  }
  co_await engine::WaitForFixedUpdate();
  SetPreBoosts();
  onlyFalling = false;
  if (GameStatus == GameState::RegenLevel) gameStatus(GameState::Playing);
  if (!onlyFallingItems) DragBlocked(false);
  AI::StartSearch();
}
