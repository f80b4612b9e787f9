/*
 * Keeps the score, stars, goals and limit of one level and decides when play ends. A move or a
 * clock tick lowers Limit, AddScore feeds the goals and the stars, and CheckWinLose then reads all
 * of these to choose the next state. Each state change goes through gameStatus, which passes it on
 * to the owner's callback.
 */
#include "session/PlainSession.h"

#include <iterator>

const char* GameStateName(GameState s) {
  struct Named {
    GameState state;
    const char* name;
  };
  static constexpr Named kNames[] = {
      {GameState::Map, "Map"},         {GameState::PrepareGame, "PrepareGame"},
      {GameState::Playing, "Playing"}, {GameState::GameOver, "GameOver"},
      {GameState::Pause, "Pause"},     {GameState::PreWinAnimations, "PreWinAnimations"},
      {GameState::Win, "Win"},         {GameState::WaitForPopup, "WaitForPopup"},
      {GameState::WaitAfterClose, "WaitAfterClose"}, {GameState::PreFailed, "PreFailed"},
      {GameState::RegenLevel, "RegenLevel"}};
  for (const Named& n : kNames)
    if (n.state == s) return n.name;
  return "?";
}

// Stored before the callback runs, since the callback may set another state; on return GameStatus
// can therefore be a later one than `value`.
void PlainSession::gameStatus(GameState value) {
  GameStatus = value;
  if (entered) entered(value);
}

void PlainSession::ResetForLevel() {
  Score = 0;
  stars = 0;
  moveID = 0;
  barFraction = 0;
  collectItems = {};
  ingrTarget = {};
  ingrCountTarget = {};
  targetBlocks = 0;
}

void PlainSession::AddScore(int value) {
  Score += value;
  for (TargetObject& t : targetObject)
    if (t.type == Target::SCORE) {
      Quince::Scripts::Targets::GoalOffer offer;
      offer.score = Score;
      t.SetOff(offer, value);
      break;
    }
  UpdateBar();
  CheckStars();
}

// A third threshold of 0 would divide by zero, so the bar stays empty then.
void PlainSession::UpdateBar() { barFraction = star3 != 0 ? static_cast<float>(Score) / static_cast<float>(star3) : 0; }

// The tests run in rising order so one large gain can earn several stars: with thresholds 100, 200
// and 300, a score of 250 takes stars from 0 to 1 to 2 in a single call.
void PlainSession::CheckStars() {
  if (Score >= star1 && stars <= 0) stars = 1;
  if (Score >= star2 && stars <= 1) stars = 2;
  if (Score >= star3 && stars <= 2) stars = 3;
}

bool PlainSession::AllGoalsDone() const {
  for (const TargetObject& t : targetObject)
    if (!t.Done()) return false;
  return true;
}

void PlainSession::CountMove() {
  if (limitType == LIMIT::MOVES) --Limit;
  ++moveID;
}

bool PlainSession::TickClock() {
  if (!IsPlaying() || !IsTimed()) return false;
  --Limit;
  return true;
}

void PlainSession::CheckWinLose() {
  if (Limit > 0) {
    if (AllGoalsDone()) gameStatus(GameState::PreWinAnimations);
    return;
  }
  Limit = 0;
  if (!AllGoalsDone())
    gameStatus(GameState::PreFailed);
  else if (Score >= star1)
    gameStatus(GameState::PreWinAnimations);
}

void PlainSession::ContinueAfterOffer() {
  Limit += limitType == LIMIT::MOVES ? ExtraFailedMoves : ExtraFailedSecs;
  gameStatus(GameState::Playing);
}
