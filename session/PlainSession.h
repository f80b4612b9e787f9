#pragma once
// The level being played as plain rules: its state, the level's fields (limit, size, stars, ...),
// score, stars, goals and the decision after a settled move or a second of the clock. It knows no
// scene: the board session (session/LevelManager.h) builds on it and runs each state's entry
// actions; tests use it alone.
#include <functional>

#include "levels/LevelFile.h"
#include "levels/LevelTypes.h"
#include "levels/TargetObject.h"

// Numbered as the logs and saved scenarios have always counted them; numbers of states no code
// entered (3, 10 .. 13) stay unused.
enum class GameState {
  Map = 0, PrepareGame = 1, Playing = 2, GameOver = 4, Pause = 5, PreWinAnimations = 6, Win = 7,
  WaitForPopup = 8, WaitAfterClose = 9, PreFailed = 14, RegenLevel = 15
};

// The name of a state, as the log lines and the scenario results write it ("?" for no state).
const char* GameStateName(GameState s);

class PlainSession : public LevelFields {
 public:
  using TargetObject = Quince::Scripts::Targets::TargetObject;
  using TargetList = Quince::Scripts::Targets::TargetList;

  // ---- state ----
  GameState GameStatus = GameState::Map;
  GameState gameStatus() const { return GameStatus; }
  // The one setter: records the state, then hands it to `entered` (the owner's entry actions).
  // Entering the state the session is in runs them again.
  void gameStatus(GameState value);
  std::function<void(GameState)> entered;
  bool IsPlaying() const { return GameStatus == GameState::Playing; }
  bool IsTimed() const { return limitType == LIMIT::TIME; }

  // ---- level ----
  int currentLevel = 0;
  TargetList targetObject;
  int TargetBlocks() const { return targetBlocks; }
  void TargetBlocks(int value) { targetBlocks = value; }

  // ---- score, stars, goals ----
  // One score for the level being played (the goals' score offer and the HUD read it).
  static inline int Score = 0;
  int stars = 0;
  // The progress bar's fraction (1 at the third star).
  float barFraction = 0;
  // Accepted swaps of this level; a shown hint is dropped when it changes.
  int moveID = 0;
  // Score, stars, moves, bar and the level's goal fields from the file start afresh.
  void ResetForLevel();
  // Adds to the score; the first score goal follows the total, then the bar and the stars move.
  void AddScore(int value);
  void UpdateBar();
  // Stars only rise: one for each threshold the score has reached.
  void CheckStars();
  // A level with no goals counts as all done.
  bool AllGoalsDone() const;

  // ---- moves, clock, decision ----
  int ExtraFailedMoves = 5;
  int ExtraFailedSecs = 30;
  int FailedCost = 12;
  // An accepted swap: one move less on a move-limited level.
  void CountMove();
  // One second of the clock: counted while playing a timed level; true when it counted.
  bool TickClock();
  // With the limit left: all goals done starts the completion. With it used up (put back to 0): a
  // goal open offers more moves; all done wins once the first star is reached, below it play goes on.
  void CheckWinLose();
  // The out-of-moves offer was taken: more moves or seconds, and play goes on.
  void ContinueAfterOffer();

 private:
  int targetBlocks = 0;
};
