#pragma once
// The level text: keyword lines (goal kind, size, limit, colours, stars, collect lists) and one map
// row of two-digit cell tokens per board row. See Resources/Levels/README.md for the format.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "levels/LevelTypes.h"

// The fields a level text sets. A key the text does not contain leaves its field as it was, so the
// session keeps these between levels; the defaults are what the game starts with.
struct LevelFields {
  Target target = Target::SCORE;
  int maxCols = 9;
  int maxRows = 9;
  std::vector<SquareBlocks> levelSquaresFile = std::vector<SquareBlocks>(81);
  LIMIT limitType = LIMIT::MOVES;
  int Limit = 30;
  int colorLimit = 5;
  int star1 = 1000;
  int star2 = 2000;
  int star3 = 3000;
  std::array<int, 2> ingrCountTarget{};
  std::array<CollectItems, 2> collectItems{};
  std::array<Ingredients, 2> ingrTarget{};
};

// Why a level could not be loaded: which file, which line (0 when the whole file is at fault), what.
struct LevelError {
  std::string file;
  int line = 0;
  std::string what;
  std::string Message() const;
};

struct LevelParseOutcome {
  std::optional<LevelError> error;
  bool sizeRead = false;     // the text had a "SIZE " line (the cell array must be renewed)
  bool starsRead = false;    // the text had a "STARS" line (the progress bar restarts)
};

// Parses `text` over `fields`. On success the fields hold the new level; on an error they are left
// exactly as they were, so a broken file never leaves a half-loaded level behind.
LevelParseOutcome ParseLevelText(std::string_view text, LevelFields& fields, const std::string& fileName);

// Jelly layers a loaded map carries: one per single jelly, two per double jelly.
int CountJellyLayers(const std::vector<SquareBlocks>& squares);

// Resource names and the files behind them ("Levels/7" is Resources/Levels/7.txt).
std::string LevelTextResource(int level);
std::string LevelTextFile(int level);
std::string TargetsResource(int level);
std::string TargetsFile(int level);

// What the level map needs to know of a level without loading it.
struct LevelSummary {
  std::optional<Target> tar;
  std::optional<LIMIT> limitType;
};
// Only the "MODE" and "LIMIT" lines are read; other lines, good or bad, are not looked at.
LevelSummary ReadLevelSummary(std::string_view text);
