// Filling the board without ready-made lines: at level start, after each refill, and when no move
// is left (the reshuffle).
#include "match/Cascade.h"

#include "board/Board.h"
#include "board/Item.h"
#include "board/Square.h"
#include "match/AI.h"
#include "match/MatchRules.h"
#include "match/MatchSound.h"
#include "platform/engine/Log.h"

namespace {
// Recolouring always ends in practice; the cap only keeps a board with too few colours from
// hanging the game.
constexpr int kMaxRecolourPasses = 1000;
}  // namespace

void Cascade::NoMatches() { host_.StartCoroutine(NoMatchesCor()); }

engine::Routine Cascade::NoMatchesCor() {
  if (!rules_->IsPlaying()) co_return;
  match_sound::Play(rules_, "noMatch");
  rules_->NoMovesLeft();
  rules_->BeginReshuffle();
  co_await engine::WaitForSeconds(1.0f);
  ReGenLevel();
}

void Cascade::ReGenLevel() {
  rules_->DragBlocked(true);
  if (!rules_->IsPlaying()) DestroyItems(rules_->IsReshuffling());
  rules_->BoardFilled();
  host_.StartCoroutine(RegenMatches(false));
  rules_->BoardFilled();
}

engine::Routine Cascade::RegenMatches(bool onlyFallingItems) {
  if (rules_->IsReshuffling()) co_await engine::WaitForSeconds(0.5f);
  if (onlyFallingItems)
    onlyFalling = true;
  else
    board_->GenerateNewItems(false);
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
  rules_->PlacePreBoosts();
  onlyFalling = false;
  if (rules_->IsReshuffling()) rules_->EndReshuffle();
  if (!onlyFallingItems) rules_->DragBlocked(false);
  StartHintSearch();
}
