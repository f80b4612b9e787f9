#pragma once
// The board session of the game scene: the plain session (session/PlainSession.h: state, level,
// score, stars, goals, the decision) played on a board. It owns the board (board/Board.h), its
// cascade (match/Cascade.h) and the swap input (match/SwapInput.h), gives them what they ask
// through BoardRules and MatchRules, runs each state's entry actions and tells the level's flow
// through its events (session/SessionEvents.h) what the player must be shown. Reachable from the
// map, ui and the tools through THIS; the player state below asks it through LevelSession. Its
// operations are defined by topic:
//   LevelManager.cpp          lifecycle
//   LevelManagerState.cpp     the state setter, preparing a level, map switch, input, developer keys
//   LevelManagerScore.cpp     score, stars, goal counting, the clock, the win-or-loss decision
//   LevelManagerComplete.cpp  the completion sequence, the win bookkeeping, the out-of-moves offer
//   LevelManagerBoosts.cpp    the active boost, the boost bar, boosts placed before a level
//   LevelManagerLevel.cpp     choosing and loading a level
//   LevelManagerBoard.cpp     building the board, the outline, the slide-in, the thriving spread, camera zoom
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/Board.h"
#include "board/BoardRules.h"
#include "levels/LevelFile.h"
#include "levels/LevelTypes.h"
#include "levels/TargetObject.h"
#include "match/Cascade.h"
#include "match/MatchRules.h"
#include "match/SwapInput.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Routine.h"
#include "platform/render/Sprite.h"
#include "progress/LevelSession.h"
#include "services/GameData.h"
#include "session/GameStateEvents.h"
#include "session/SessionEvents.h"
#include "session/SessionView.h"
#include "session/PlainSession.h"

class Square;
class Item;
class RecordStore;
class AdObjects;
class MusicBase;
class SoundBase;
class InitScript;
class CombineManager;

// A pack of the gem shop: gems and their price in money.
struct GemProduct {
  int count = 0;
  float price = 0;
};

// The state, the level's fields, score, stars and goals are the plain session's (session/PlainSession.h);
// the loader parses into a copy of the level's fields and hands over a whole level or nothing.

class LevelManager : public engine::Behaviour,
                     public PlainSession,
                     public BoardRules,
                     public MatchRules,
                     public LevelSession {
 public:
  // The live session, for the code above (the interface, the tools): set by the scene's builder,
  // and gone with the session.
  static inline engine::Ref<LevelManager> THIS;

  // ---- level (loader) ----
  bool levelLoaded = false;
  // Why the last load failed (file, line, what); empty after a good load.
  std::optional<LevelError> levelLoadError;

  // A level given as text instead of the shipped files (the scenario runner, tests): while set,
  // loading any level number reads these, under the file names given.
  struct InlineLevel {
    std::string text;
    std::string goalsJson;
    std::string textName = "scenario level";
    std::string goalsName = "scenario goals";
  };
  std::optional<InlineLevel> inlineLevel;

  // Loads level `number` (0 is level 1), which becomes the current level. False when it cannot be
  // played; levelLoadError says why.
  bool LoadLevel(int number);
  bool LoadDataFromLocal(int level);
  bool ProcessGameDataFromString(const std::string& mapText);
  // Resets the counters and the active boost, leaves the map, loads the current level (the one
  // chosen: LoadLevel, StartLevel), counts its jelly and opens the pre-play popup. False (nothing
  // opened) when the level cannot be played.
  bool PrepareGame();
  // Plays level `number` from its preparation: a restart after the scene's reload, a level asked
  // for from outside.
  void StartLevel(int number);

  // ---- board layout (editor values, set by the scene) ----
  engine::Ref<engine::GameObject> GameField;
  const engine::Template* squarePrefab = nullptr;
  const engine::Template* itemPrefab = nullptr;
  render::SpritePtr squareSprite1;
  const engine::Template* blockPrefab = nullptr;
  render::SpritePtr doubleBlock;
  const engine::Template* wireBlockPrefab = nullptr;
  const engine::Template* solidBlockPrefab = nullptr;
  const engine::Template* undesroyableBlockPrefab = nullptr;
  const engine::Template* thrivingBlockPrefab = nullptr;
  render::SpritePtr outline1, outline2, outline3;
  float squareWidth = 1.2f;
  float squareHeight = 1.2f;
  engine::Vec2 firstSquarePosition;
  // The grid of the level being played (board/Board.h); its cells are the inherited squaresArray.
  const std::shared_ptr<Board> board = std::make_shared<Board>();

  // ---- board construction ----
  void InitLevel();
  void GenerateLevel();
  void CreateSquare(int col, int row, bool chessColor = false);
  void CreateObstacles(int col, int row, engine::GameObject* square, SquareTypes type);
  void GenerateOutline();
  void SetOutline(int col, int row, float zRot);
  engine::GameObject* CreateOutline(Square* square);
  void AnimateField(engine::Vec3 pos);
  // One thriving block takes over a neighbouring plain piece; false when none could grow.
  bool ThrivingSpread();
  void DelayIt();

  // ---- score and goals ----
  int scoreForItem = 10;
  int scoreForBlock = 100;
  int scoreForWireBlock = 100;
  int scoreForSolidBlock = 100;
  int scoreForThrivingBlock = 100;
  void PopupScore(int value, engine::Vec3 pos, int color);
  void CheckCollectedTarget(engine::GameObject* item);

  // ---- what the board asks and tells (BoardRules) ----
  const LevelFields& PlayedLevel() const override { return *this; }
  const TargetList& Goals() const override { return targetObject; }
  const engine::Template* PieceTemplate() const override { return itemPrefab; }
  // Scores the layer, counts it for the goals and the jelly, notes a thriving block's loss.
  void LayerHit(SquareTypes kind, engine::Vec3 where, engine::GameObject* goalObject) override;
  // The board's and the match engine's sounds, from the sound bank.
  void PlaySound(std::string_view clip) override;
  bool thrivingBlockDestroyed = false;

  // ---- session: state machine, input and events (LevelManagerState.cpp) ----
  // What the level's flow hears and answers with a popup or banner (the session opens none).
  SessionEvents events;
  static inline GameStateEvent OnMapState, OnEnterGame, OnLevelLoaded, OnMenuPlay, OnMenuComplete, OnStartPlay,
      OnWin, OnLose;
  // Level starts in this run.
  int passLevelCounter = 0;
  // While set, presses start no drag and the hint search waits.
  bool DragBlocked() const override { return dragBlocked; }
  void DragBlocked(bool value) override { dragBlocked = value; }
  bool dragBlocked = false;
  // The player's swap (match/SwapInput.h), on this object; presses on pieces are handed to it.
  engine::Ref<SwapInput> swapInput;
  // What the swap asks and tells (MatchRules).
  bool SwapIsFree() const override;
  void SpendFreeSwap() override;
  void CountMove() override { PlainSession::CountMove(); }

  // The scene's player object and the cloud record, handed by the scene's builder (none on a bare
  // board).
  engine::Ref<InitScript> player;
  engine::Ref<RecordStore> cloud;
  // The sound and music banks, handed likewise.
  engine::Ref<SoundBase> sounds;
  engine::Ref<MusicBase> music;
  // The run's ad objects, handed likewise; none: no ads.
  const AdObjects* adObjects = nullptr;
  // The popups' canvas ("CanvasGlobal"), handed by the builder likewise.
  engine::Ref<engine::GameObject> popups;

  bool myenable = false;  // the map is shown
  bool SocialEnabled = false;
  bool enableInApps = true;
  engine::Ref<engine::GameObject> Level;      // the game view; its "Canvas" holds the HUD and play popups
  engine::Ref<engine::GameObject> LevelsMap;  // the map view
  void EnableMap(bool enable);
  // The named popup of the game view's "Canvas"; null when absent.
  engine::GameObject* LevelPopup(std::string_view name) const { return SessionView::Banner(Level.get(), name); }
  // A popup under "CanvasGlobal" is shown (the quit panel aside).
  bool PopupOpen() const;

  // ---- scoring, stars, goals, clock and decision (LevelManagerScore.cpp) ----
  // The marks, numbers, praise words and banners of the session (session/SessionView.h).
  SessionView view;
  bool ingredientFly = false;
  engine::Routine StartAnimateIngredient(engine::Ref<engine::GameObject> item, engine::Vec2 pos);
  engine::Routine TimeTick();
  // Stops a clock of an earlier level and starts this level's one.
  void RestartClock();
  // Also asked by the cascade: true in PreWinAnimations, else no piece is falling and every object
  // tagged "Item" carries a piece.
  bool IsAllItemsFallDown() const override;
  bool IsIngredientFalling() const;

  // ---- completion sequence, win bookkeeping, out-of-moves offer (LevelManagerComplete.cpp) ----
  // The gem shop's four packs (editor data).
  std::vector<GemProduct> gemsProducts;
  engine::Routine PreWinAnimationsCor();
  // Random plain pieces (not being destroyed, no pending kind), up to count, in drawing order.
  std::vector<Item*> GetRandomItems(int count) const override;
  // Every piece whose kind is not NONE, in scene order.
  std::vector<Item*> GetAllExtaItems() const;

  // ---- boosts (LevelManagerBoosts.cpp) ----
  int BoostColorfullBomb = 0;
  int BoostPackage = 0;
  int BoostStriped = 0;
  // The in-play boost the next press on a piece uses; None when no boost is active. The bar hears
  // each change through `events` (BoostActivated, BoostsReleased).
  BoostType ActiveBoostType() const { return activeBoost_; }
  // Makes `value` the active boost; an instant one (+5 moves, +30 s) acts at once and is spent.
  // None spends the active boost when playing.
  void ActivatedBoost(BoostType value);
  // Puts the active boost back unspent.
  void PutBackBoost();
  void SetPreBoosts();

  // ---- the cascade of this session's board (match/Cascade.h) ----
  const std::unique_ptr<Cascade> cascade = std::make_unique<Cascade>(*this, board, *this);

  // ---- what the match engine asks and tells (MatchRules) ----
  bool IsPlaying() const override { return PlainSession::IsPlaying(); }
  bool InCompletion() const override { return GameStatus == GameState::PreWinAnimations; }
  bool IsReshuffling() const override { return GameStatus == GameState::RegenLevel; }
  void NoMovesLeft() override { events.NoMovesLeft.Raise(); }
  void BeginReshuffle() override { gameStatus(GameState::RegenLevel); }
  void EndReshuffle() override { gameStatus(GameState::Playing); }
  int MovesMade() const override { return moveID; }
  void PieceCleared(engine::GameObject* piece, engine::Vec3 where, int colour, bool showScore) override;
  bool IsTimed() const override { return PlainSession::IsTimed(); }
  void TimeBonusCollected() override;
  const std::vector<engine::Color>& EffectColours() const override { return view.scoresColors; }
  void BoardFilled() override { OnLevelLoaded.Invoke(); }
  void PlacePreBoosts() override { SetPreBoosts(); }
  void BoardAtRest(int rounds) override;

  // ---- what the player state asks (LevelSession) ----
  const char* StateName() const override;
  bool InAppsEnabled() const override { return enableInApps; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Coroutine clock_;
  BoostType activeBoost_ = BoostType::None;
  // Pointer routing of the per-frame step.
  void HandlePointer();
  void HandleDeveloperKeys();
  Item* PieceAtPointer() const;
  // Where a collected goal piece flies: its goal's HUD widget.
  engine::Vec2 GoalWidgetPosition(const TargetObject& goal) const;
  // What the session does on entering a state (the plain session's `entered`).
  void EnterState(GameState value);
  void RunEntryActions(GameState value);
  void WinBookkeeping();
};
