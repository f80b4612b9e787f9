#pragma once
// The level being edited: its level text's fields and its goal list, written back in the format
// the loader reads (and the shipped files are written in), and checked for what cannot be played.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "levels/LevelFile.h"
#include "levels/LevelTypes.h"

namespace editor {

struct Goal {
  Target type = Target::SCORE;
  int color = 0;        // COLLECT: the piece colour
  int ingredient = 1;   // INGREDIENT: 1 or 2
  int targetCount = 0;
  bool operator==(const Goal&) const = default;
};

struct LevelDraft {
  LevelFields fields;
  std::vector<Goal> goals;
  bool operator==(const LevelDraft& o) const;
};

// The level text: MODE, SIZE, LIMIT, COLOR LIMIT, STARS, the collect lines when they hold
// anything, then one row of two-digit tokens per board row.
std::string LevelText(const LevelFields& fields);
// The goal list as the Targets files hold it.
std::string GoalsText(const std::vector<Goal>& goals);

// Reads a level text and its goal list; nullopt with the loader's message (file, line, what).
std::optional<LevelDraft> ReadDraft(std::string_view text, std::string_view goalsJson, const std::string& textName,
                                    const std::string& goalsName, std::string& why);
// A new level: 9 × 9 plain cells, 20 moves, five colours, a score goal.
LevelDraft NewDraft();

// What keeps the level from being played as meant: goals that cannot be met, ingredients that
// cannot leave the board, star thresholds out of order. Empty when it can be saved.
std::vector<std::string> Problems(const LevelDraft& draft);

// Jelly layers, holes and obstacles of the map.
int JellyLayers(const LevelDraft& draft);

// ---- edits ----

enum class Brush { Hole, Cell, Jelly, DoubleJelly, Cage, Solid, Undestroyable, Thriving };
inline constexpr Brush kBrushes[] = {Brush::Hole, Brush::Cell, Brush::Jelly, Brush::DoubleJelly,
                                     Brush::Cage, Brush::Solid, Brush::Undestroyable, Brush::Thriving};
const char* BrushName(Brush brush);

// Paints one cell: a base brush sets the cell (jelly keeps its obstacle), an obstacle brush puts
// that obstacle on it (a hole becomes a cell), or takes it off when it is already there.
void Paint(LevelDraft& draft, int col, int row, Brush brush);
// Whether Paint puts something on the cell (false: it would take the brush's obstacle off). A drag
// keeps to what its first cell did, so a stroke over mixed cells leaves them alike.
bool PaintPuts(const LevelDraft& draft, int col, int row, Brush brush);
// New size, 3 to 9 each way: cells keep their place, new ones are plain.
void Resize(LevelDraft& draft, int cols, int rows);
// The HUD's collect counts and items follow the goals of the level's kind; a jelly goal asks for
// the jelly on the board.
void FollowGoals(LevelDraft& draft);

inline constexpr int kMinSide = 3, kMaxSide = 9;

}  // namespace editor
