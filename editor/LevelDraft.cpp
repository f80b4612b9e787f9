/*
 * Holds the editor's rules for a level draft: reading and writing its two texts, changing its
 * board, and finding what keeps it from being played. ReadDraft turns level text and goal JSON
 * into a LevelDraft, and LevelText and GoalsText turn it back. Paint and Resize change the cells,
 * after which FollowGoals has to run so that the jelly goal and the collect lines in the fields
 * match again. Problems only reports and changes nothing. Cells lie row by row in one list,
 * indexed by row * maxCols + col, so the list and the size must change together.
 */
#include "editor/LevelDraft.h"

#include <algorithm>

#include "levels/TargetObject.h"
#include "platform/engine/Json.h"

namespace editor {
namespace {

using engine::Json;

// Indexed by the integer value of Target; GoalsText writes these words as each goal's type.
const char* const kTypeNames[] = {"SCORE", "COLLECT", "INGREDIENT", "BLOCKS"};

// The enum's value is the digit in the level text. LevelText writes block and obstacle side by
// side with nothing between them, so each value must stay a single digit.
int Digit(SquareTypes t) { return static_cast<int>(t); }

// A base digit the board builds a cell with its obstacle from (3, 4, 6 .. 9 are plain cells whose
// obstacle is ignored).
bool TakesObstacle(SquareTypes block) {
  return block == SquareTypes::EMPTY || block == SquareTypes::BLOCK || block == SquareTypes::DOUBLEBLOCK;
}

// Any other second digit, EMPTY among them, counts as no obstacle.
bool IsObstacle(SquareTypes t) {
  return t == SquareTypes::WIREBLOCK || t == SquareTypes::SOLIDBLOCK || t == SquareTypes::UNDESTROYABLE ||
         t == SquareTypes::THRIVING;
}

// For an ingredient this name carries data: the JSON has no field for which one it is, and
// ReadDraft recognises the second by "ingredient_2" in the icon.
std::string Icon(const Goal& g) {
  switch (g.type) {
    case Target::SCORE: return "";
    case Target::COLLECT: return "item_" + std::to_string(g.color);
    case Target::INGREDIENT: return "ingredient_" + std::to_string(g.ingredient);
    case Target::BLOCKS: return "jelly_1";
  }
  return "";
}

// A second value of zero is left out: 20 and 0 give "20", 20 and 15 give "20/15".
std::string Counts(const std::array<int, 2>& values) {
  return values[1] ? std::to_string(values[0]) + "/" + std::to_string(values[1]) : std::to_string(values[0]);
}

// Does no range check, so callers keep col and row inside the draft. It uses the draft's present
// width, which matters in Resize.
SquareBlocks& At(LevelDraft& d, int col, int row) {
  return d.fields.levelSquaresFile[static_cast<std::size_t>(row * d.fields.maxCols + col)];
}

const char* GoalName(const Goal& g) {
  switch (g.type) {
    case Target::SCORE: return "score";
    case Target::COLLECT: return "collect";
    case Target::INGREDIENT: return "ingredient";
    case Target::BLOCKS: return "jelly";
  }
  return "";
}

}  // namespace

// The session compares the draft with the saved one through this, so a field missing here would
// let its change pass as saved. Cells are equal when both digits are; lists of different length
// are unequal.
bool LevelDraft::operator==(const LevelDraft& o) const {
  const LevelFields &a = fields, &b = o.fields;
  auto same = [](const std::vector<SquareBlocks>& x, const std::vector<SquareBlocks>& y) {
    return std::equal(x.begin(), x.end(), y.begin(), y.end(),
                      [](const SquareBlocks& p, const SquareBlocks& q) { return p.block == q.block && p.obstacle == q.obstacle; });
  };
  return a.target == b.target && a.maxCols == b.maxCols && a.maxRows == b.maxRows && same(a.levelSquaresFile, b.levelSquaresFile) &&
         a.limitType == b.limitType && a.Limit == b.Limit && a.colorLimit == b.colorLimit && a.star1 == b.star1 &&
         a.star2 == b.star2 && a.star3 == b.star3 && a.ingrCountTarget == b.ingrCountTarget &&
         a.collectItems == b.collectItems && a.ingrTarget == b.ingrTarget && goals == o.goals;
}

std::string LevelText(const LevelFields& f) {
  std::string t;
  t += "MODE " + std::to_string(static_cast<int>(f.target)) + "\n";
  t += "SIZE " + std::to_string(f.maxCols) + "/" + std::to_string(f.maxRows) + "\n";
  t += "LIMIT " + std::to_string(static_cast<int>(f.limitType)) + "/" + std::to_string(f.Limit) + "\n";
  t += "COLOR LIMIT " + std::to_string(f.colorLimit) + "\n";
  t += "STARS " + std::to_string(f.star1) + "/" + std::to_string(f.star2) + "/" + std::to_string(f.star3) + "\n";
  std::array<int, 2> items{};
  // The two item numbers mean colours in a collect level and ingredients in an ingredient level.
  // Other kinds leave zeros, and the ITEMS line is then dropped.
  for (std::size_t i = 0; i < 2; ++i)
    items[i] = f.target == Target::COLLECT      ? static_cast<int>(f.collectItems[i])
               : f.target == Target::INGREDIENT ? static_cast<int>(f.ingrTarget[i])
                                                : 0;
  if (f.ingrCountTarget[0] || f.ingrCountTarget[1]) t += "COLLECT COUNT " + Counts(f.ingrCountTarget) + "\n";
  if (items[0] || items[1]) t += "COLLECT ITEMS " + Counts(items) + "\n";
  for (int row = 0; row < f.maxRows; ++row) {
    for (int col = 0; col < f.maxCols; ++col) {
      const SquareBlocks& c = f.levelSquaresFile[static_cast<std::size_t>(row * f.maxCols + col)];
      t += (col ? " " : "") + std::to_string(Digit(c.block)) + std::to_string(Digit(c.obstacle));
    }
    t += "\n";
  }
  return t;
}

std::string GoalsText(const std::vector<Goal>& goals) {
  // Begun as an array so that a draft without goals still writes a list.
  Json list = Json::array();
  for (const Goal& g : goals)
    list.push_back({{"type", kTypeNames[static_cast<int>(g.type)]},
                    {"icon", Icon(g)},
                    {"color", g.type == Target::COLLECT ? g.color : 0},
                    {"targetCount", g.targetCount},
                    {"countCollected", 0}});
  return Json{{"targets", list}}.dump(2) + "\n";
}

// Both texts must load, or nothing is returned and why holds the loader's message; a half-read
// draft never reaches the caller.
std::optional<LevelDraft> ReadDraft(std::string_view text, std::string_view goalsJson, const std::string& textName,
                                    const std::string& goalsName, std::string& why) {
  LevelDraft d;
  // A rule the text leaves out keeps the game's starting value, as a first level played would.
  if (auto parsed = ParseLevelText(text, d.fields, textName); parsed.error) {
    why = parsed.error->Message();
    return std::nullopt;
  }
  // Brings the list to exactly the size the text declares, since the other functions index it
  // without checking its length.
  d.fields.levelSquaresFile.resize(static_cast<std::size_t>(d.fields.maxCols * d.fields.maxRows));
  LevelError error;
  const auto targets = Quince::Scripts::Targets::TargetLevel::FromJson(goalsJson, goalsName, error);
  if (!targets) {
    why = error.Message();
    return std::nullopt;
  }
  for (const auto& t : targets->targets) {
    Goal g;
    g.type = t.type;
    g.color = t.color;
    g.targetCount = t.targetCount;
    // The icon's name is searched, not compared whole, so extra text around it does no harm.
    // Without a match the goal keeps its default ingredient.
    if (t.type == Target::INGREDIENT && t.icon && t.icon->name.find("ingredient_2") != std::string::npos) g.ingredient = 2;
    d.goals.push_back(g);
  }
  return d;
}

LevelDraft NewDraft() {
  LevelDraft d;
  d.fields.Limit = 20;
  // Plain cells as the shipped levels write them: "11".
  for (SquareBlocks& c : d.fields.levelSquaresFile) c = {SquareTypes::EMPTY, SquareTypes::EMPTY};
  d.goals.push_back({Target::SCORE, 0, 1, 1000});
  return d;
}

int JellyLayers(const LevelDraft& d) { return CountJellyLayers(d.fields.levelSquaresFile); }

// An empty list means the level can be saved and played. The order counts: the editor names the
// first entry as its reason and adds the full stop, so the texts end without one.
std::vector<std::string> Problems(const LevelDraft& d) {
  const LevelFields& f = d.fields;
  std::vector<std::string> p;
  int cells = 0, undestroyable = 0;
  bool lastRowHole = false;
  for (int row = 0; row < f.maxRows; ++row)
    for (int col = 0; col < f.maxCols; ++col) {
      const SquareBlocks& c = f.levelSquaresFile[static_cast<std::size_t>(row * f.maxCols + col)];
      if (c.block == SquareTypes::NONE) {
        lastRowHole |= row == f.maxRows - 1;
        continue;
      }
      ++cells;
      // Counts only obstacles that take effect; one stored on a cell that ignores it blocks
      // nothing.
      undestroyable += TakesObstacle(c.block) && c.obstacle == SquareTypes::UNDESTROYABLE;
    }
  if (cells == 0) p.push_back("the board has no cell");
  if (d.goals.empty()) p.push_back("the level has no goal");
  // The emptiness test also guards front(). GoalName gets a goal made from the level's kind alone,
  // just to look up its word.
  if (!d.goals.empty() && d.goals.front().type != f.target)
    p.push_back(std::string("the first goal must be of the level's kind (") + GoalName({f.target}) + ")");
  const int jelly = JellyLayers(d);
  bool ingredients = false;
  for (std::size_t i = 0; i < d.goals.size(); ++i) {
    const Goal& g = d.goals[i];
    const std::string which = "goal " + std::to_string(i + 1) + " (" + GoalName(g) + "): ";
    // This also catches a jelly goal on a board without jelly: FollowGoals sets it to 0, which
    // agrees with the board but asks for nothing.
    if (g.targetCount < 1) p.push_back(which + "asks for nothing");
    // Colours count from 0, so with 4 in play the valid ones are 0 to 3.
    if (g.type == Target::COLLECT && g.color >= f.colorLimit)
      p.push_back(which + "colour " + std::to_string(g.color) + " is not in play with " + std::to_string(f.colorLimit) +
                  " colours");
    if (g.type == Target::BLOCKS && g.targetCount != jelly)
      p.push_back(which + "asks for " + std::to_string(g.targetCount) + " jelly layers, the board has " + std::to_string(jelly));
    ingredients |= g.type == Target::INGREDIENT;
  }
  if (ingredients && lastRowHole) p.push_back("an ingredient has no exit: the last row has a hole (ingredients leave there)");
  if (ingredients && undestroyable)
    p.push_back("an ingredient has no way down past the undestroyable block" + std::string(undestroyable > 1 ? "s" : ""));
  // Equal scores are refused too: 100, 100, 200 does not rise.
  if (!(f.star1 < f.star2 && f.star2 < f.star3)) p.push_back("the star scores must rise: one < two < three");
  if (f.Limit < 1) p.push_back("the limit must be at least one move or second");
  return p;
}

const char* BrushName(Brush b) {
  switch (b) {
    case Brush::Hole: return "Hole";
    case Brush::Cell: return "Cell";
    case Brush::Jelly: return "Jelly";
    case Brush::DoubleJelly: return "Double";
    case Brush::Cage: return "Cage";
    case Brush::Solid: return "Solid";
    case Brush::Undestroyable: return "Fixed";
    case Brush::Thriving: return "Thriving";
  }
  return "";
}

// Changes one cell and ignores places off the board. The jelly brushes keep an obstacle already
// there; the four obstacle brushes work as switches.
void Paint(LevelDraft& d, int col, int row, Brush brush) {
  if (col < 0 || row < 0 || col >= d.fields.maxCols || row >= d.fields.maxRows) return;
  SquareBlocks& c = At(d, col, row);
  // Read before the cell is overwritten. NONE here stands for nothing to keep, and the jelly
  // brushes then write EMPTY as the second digit.
  const SquareTypes keep = IsObstacle(c.obstacle) && TakesObstacle(c.block) ? c.obstacle : SquareTypes::NONE;
  // A hole first becomes a plain cell, so the obstacle has something to stand on. The same
  // obstacle again takes it off and a different one replaces it: a cage on a caged jelly leaves
  // bare jelly, a cage on a solid block leaves a cage.
  auto obstacle = [&](SquareTypes o) {
    if (!TakesObstacle(c.block)) c.block = SquareTypes::EMPTY;
    c.obstacle = c.obstacle == o ? SquareTypes::EMPTY : o;
  };
  switch (brush) {
    case Brush::Hole: c = {SquareTypes::NONE, SquareTypes::NONE}; return;
    // "11": the second digit of a plain cell is 1 in every shipped level.
    case Brush::Cell: c = {SquareTypes::EMPTY, SquareTypes::EMPTY}; return;
    case Brush::Jelly: c = {SquareTypes::BLOCK, keep == SquareTypes::NONE ? SquareTypes::EMPTY : keep}; return;
    case Brush::DoubleJelly: c = {SquareTypes::DOUBLEBLOCK, keep == SquareTypes::NONE ? SquareTypes::EMPTY : keep}; return;
    case Brush::Cage: obstacle(SquareTypes::WIREBLOCK); return;
    case Brush::Solid: obstacle(SquareTypes::SOLIDBLOCK); return;
    case Brush::Undestroyable: obstacle(SquareTypes::UNDESTROYABLE); return;
    case Brush::Thriving: obstacle(SquareTypes::THRIVING); return;
  }
}

// Tells whether Paint would put something on the cell (true) or take an obstacle off (false),
// without changing it. It must follow the switch in Paint, because a stroke uses it to choose
// which cells to paint.
bool PaintPuts(const LevelDraft& d, int col, int row, Brush brush) {
  if (col < 0 || row < 0 || col >= d.fields.maxCols || row >= d.fields.maxRows) return true;
  const SquareBlocks& c = d.fields.levelSquaresFile[static_cast<std::size_t>(row * d.fields.maxCols + col)];
  switch (brush) {
    case Brush::Cage: return c.obstacle != SquareTypes::WIREBLOCK;
    case Brush::Solid: return c.obstacle != SquareTypes::SOLIDBLOCK;
    case Brush::Undestroyable: return c.obstacle != SquareTypes::UNDESTROYABLE;
    case Brush::Thriving: return c.obstacle != SquareTypes::THRIVING;
    default: return true;
  }
}

// Keeps the top-left part that old and new size share. Growing adds plain cells at the right and
// bottom, shrinking drops cells there, and sizes out of range are clamped.
void Resize(LevelDraft& d, int cols, int rows) {
  cols = std::clamp(cols, kMinSide, kMaxSide);
  rows = std::clamp(rows, kMinSide, kMaxSide);
  std::vector<SquareBlocks> cells(static_cast<std::size_t>(cols * rows), SquareBlocks{SquareTypes::EMPTY, SquareTypes::EMPTY});
  for (int row = 0; row < std::min(rows, d.fields.maxRows); ++row)
    for (int col = 0; col < std::min(cols, d.fields.maxCols); ++col)
      cells[static_cast<std::size_t>(row * cols + col)] = At(d, col, row);
  // Set only after the copy, because At finds the old cells by the old width. Going from 8 to 9
  // columns, the first cell of the second row moves from index 8 to index 9.
  d.fields.maxCols = cols;
  d.fields.maxRows = rows;
  d.fields.levelSquaresFile = std::move(cells);
}

// Rebuilds the two collect slots from the goals of the level's own kind. In a collect level with
// 20 of colour 0, a score goal and 15 of colour 3, the counts become 20 and 15 and the items 1 and
// 4.
void FollowGoals(LevelDraft& d) {
  LevelFields& f = d.fields;
  f.ingrCountTarget = {};
  f.collectItems = {};
  f.ingrTarget = {};
  std::size_t n = 0;
  for (Goal& g : d.goals) {
    // Done before the kind is checked, so a jelly goal gets the board's count in any level. For
    // the same reason the next line continues when both slots are full instead of leaving the
    // loop.
    if (g.type == Target::BLOCKS) g.targetCount = JellyLayers(d);
    if (g.type != f.target || n == 2) continue;
    if (g.type == Target::COLLECT) {
      f.ingrCountTarget[n] = g.targetCount;
      // Shifted by one because LevelText treats 0 as no item, so colour 0 is stored as 1.
      // Ingredients already start at 1 and need no shift.
      f.collectItems[n++] = static_cast<CollectItems>(g.color + 1);
    } else if (g.type == Target::INGREDIENT) {
      f.ingrCountTarget[n] = g.targetCount;
      f.ingrTarget[n++] = static_cast<Ingredients>(g.ingredient);
    }
  }
}

}  // namespace editor
