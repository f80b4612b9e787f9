#pragma once
// The cascade of one board: after a swap (or a boost, or the completion sequence) it groups the
// lines into combines, clears them round by round with their special effects, lets pieces fall,
// takes ingredients out, refills from the top, slides pieces around blocks and repeats until the
// board is still; then it hands the board back to the session. It also fills a board without
// ready-made lines and reshuffles one without moves.
//
// The session makes it with the board, the behaviour its routines run on and the MatchRules it
// reports to. Pieces and cells find it through their board (Cascade::For).
#include <memory>
#include <unordered_set>
#include <vector>

#include "levels/LevelTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Routine.h"

class AI;
class Board;
class CombineManager;
class Item;
class MatchRules;
class Square;

class Cascade {
 public:
  Cascade(engine::Behaviour& host, std::shared_ptr<Board> board, MatchRules& rules);
  ~Cascade();
  Cascade(const Cascade&) = delete;
  Cascade& operator=(const Cascade&) = delete;

  // The cascade of that board; null when it has none (or its session is gone).
  static Cascade* For(const Board* board);
  // The session is going: the board has no cascade from now on.
  void Detach();

  Board& board() const { return *board_; }
  const std::shared_ptr<Board>& sharedBoard() const { return board_; }
  MatchRules& rules() const { return *rules_; }

  // ---- the small interface: start a move, is clearing done; what happened goes to
  // MatchRules::BoardAtRest when the board is still ----
  // Starts the cascade on the board as it stands (FindMatches), now or after 0.2 seconds.
  void Start();
  void StartAfterDelay();
  // No piece is still playing its clearing animation.
  bool IsAllDestoyFinished() const;
  // The pieces of an accepted swap: `dragged` is the one whose special piece is placed first.
  void NoteSwap(Item* dragged, Item* partner);

  // The hint finder of this board, given when it is made (match_effects::Install).
  engine::Ref<AI> hintFinder;
  // Starts the hint finder's search for a move; nothing without one.
  void StartHintSearch();

  // ---- state of the current move ----
  engine::Ref<Item> lastDraggedItem, lastSwitchedItem;  // the swap's pieces; the dragged one is let go after round 1
  std::unordered_set<const Item*> countedSquares;       // pieces met by the current board search
  std::vector<std::vector<Item*>> newCombines;          // the runs of the last board search
  std::vector<std::vector<engine::Ref<Item>>> combinedItems;  // the groups of the current round
  bool onlyFalling = false;                             // the line search counts only new pieces
  std::vector<engine::Ref<Item>> destroyAnyway;         // cleared next round whatever their runs
  const engine::Template* stripesEffect = nullptr;
  // Explosion effects made on the session's first frame, when the scene has their template.
  std::vector<engine::Ref<engine::GameObject>> itemExplPool;

  // ---- the rounds and what they use ----
  CombineManager& Combines();
  std::vector<std::vector<Item*>> GetMatches(FindSeparating separating = FindSeparating::NONE, int matches = 3);
  engine::Routine FallingDown();
  engine::Routine FindMatchDelay();
  void CheckIngredient();
  // A piece with an empty cell diagonally below it slides there (down-right first); true if it did.
  bool GetNearEmptySquares(Item& piece);
  void CheckItemsPositions();
  void SetTypeByColor(int color, ItemsTypes kind);
  void DestroyDoubleBomb(int col);
  engine::Routine DestroyDoubleBombCor(int col);
  engine::Routine DestroyDoubleBombCorBack(int col);
  void StrippedShow(engine::GameObject* obj, bool horizontal);
  void FitBeamToBoard(engine::GameObject& beam, engine::Vec3 at, bool horizontal) const;
  engine::GameObject* GetExplFromPool();
  // Clears every plain piece (smoothly, without effects, for a reshuffle).
  void DestroyItems(bool withoutEffects = false);

  // ---- filling without lines, and the reshuffle ----
  void NoMatches();
  engine::Routine NoMatchesCor();
  void ReGenLevel();
  engine::Routine RegenMatches(bool onlyFallingItems = false);

 private:
  engine::Behaviour& host_;
  std::shared_ptr<Board> board_;
  MatchRules* rules_;
  std::shared_ptr<CombineManager> combineManager_;
};
