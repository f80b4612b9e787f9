#pragma once
// The session object of the game scene: it holds the loaded level, owns the board under GameField
// and is reachable from every subsystem through THIS. Its operations are defined by topic:
//   LevelManager.cpp       lifecycle, state, score and goal counting
//   LevelManagerLevel.cpp  choosing and loading a level
//   LevelManagerBoard.cpp  building the board, the outline, the slide-in, grid look-ups, camera zoom
#include <optional>
#include <string>
#include <vector>

#include "levels/LevelFile.h"
#include "levels/LevelTypes.h"
#include "levels/TargetObject.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/render/Sprite.h"

class Square;
class Item;

enum class GameState {
  Map = 0, PrepareGame = 1, Playing = 2, Highscore = 3, GameOver = 4, Pause = 5, PreWinAnimations = 6, Win = 7,
  WaitForPopup = 8, WaitAfterClose = 9, BlockedGame = 10, Tutorial = 11, PreTutorial = 12, WaitForPotion = 13,
  PreFailed = 14, RegenLevel = 15
};

// The level fields (target, maxCols, Limit, colorLimit, levelSquaresFile, ...) come from LevelFields
// so the loader can parse into a copy and hand over a whole level or nothing.
class LevelManager : public engine::Behaviour, public LevelFields {
 public:
  using TargetObject = Quince::Scripts::Targets::TargetObject;
  using TargetList = Quince::Scripts::Targets::TargetList;

  static inline engine::Ref<LevelManager> THIS;
  static inline engine::Ref<LevelManager> Instance;

  // ---- session state ----
  GameState GameStatus = GameState::Map;
  GameState gameStatus() const { return GameStatus; }
  void gameStatus(GameState value);

  // ---- level (loader) ----
  int currentLevel = 0;
  bool levelLoaded = false;
  TargetList targetObject;
  // Why the last load failed (file, line, what); empty after a good load.
  std::optional<LevelError> levelLoadError;

  // Reads "OpenLevel" and loads that level. False when it cannot be played; levelLoadError says why.
  bool LoadLevel();
  bool LoadDataFromLocal(int level);
  bool ProcessGameDataFromString(const std::string& mapText);
  // The session's preparation of a level as far as the board needs it: counters reset, board root
  // back at the origin, the level loaded and its jelly counted. False when the level cannot be played.
  bool PrepareGame();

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
  std::vector<engine::Ref<Square>> squaresArray;

  // ---- board construction ----
  void InitLevel();
  void GenerateLevel();
  void CreateSquare(int col, int row, bool chessColor = false);
  void CreateObstacles(int col, int row, engine::GameObject* square, SquareTypes type);
  void GenerateOutline();
  void SetOutline(int col, int row, float zRot);
  engine::GameObject* CreateOutline(Square* square);
  void AnimateField(engine::Vec3 pos);
  // Every enterable empty cell gets a piece: dropped in from above (falling) or placed on it.
  void GenerateNewItems(bool falling = true);
  // One thriving block takes over a neighbouring plain piece; false when none could grow.
  bool ThrivingSpread();
  void DelayIt();

  // ---- grid look-ups ----
  Square* GetSquare(int col, int row, bool safe = false) const;
  std::vector<Item*> GetRow(int row) const;
  std::vector<Item*> GetColumn(int col) const;
  std::vector<Square*> GetRowSquaresObstacles(int row) const;
  std::vector<Square*> GetColumnSquaresObstacles(int col) const;
  std::vector<Square*> GetBottomRow() const;
  std::vector<Item*> GetItems() const;
  engine::Vec2 GetPosition(const Item* item) const;
  engine::Vec2 GetPosition(const Square* square) const;

  // ---- score and goals ----
  static inline int Score = 0;
  int scoreForItem = 10;
  int scoreForBlock = 100;
  int scoreForWireBlock = 100;
  int scoreForSolidBlock = 100;
  int scoreForThrivingBlock = 100;
  int TargetBlocks() const { return targetBlocks; }
  void TargetBlocks(int value) { targetBlocks = value; }
  void PopupScore(int value, engine::Vec3 pos, int color);
  void CheckCollectedTarget(engine::GameObject* item);
  int GetIngredientsCount(const std::string& spritename) const;

  // ---- flags the board reads and writes ----
  bool thrivingBlockDestroyed = false;
  bool itemsHided = false;
  int lastRandColor = 0;

  void Awake() override;
  void OnDestroy() override;

 private:
  int targetBlocks = 0;
};
