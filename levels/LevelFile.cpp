/*
 * Turns a level's text into board, goal, limit and star settings, gives a lighter summary for the
 * map, and builds resource names. ParseLevelText cuts the text into lines and hands the non-blank
 * ones to ParseLine, which picks a branch by the line's first characters and takes a line without
 * a known keyword as the next map row. The checking helpers throw LineError, which comes out as a
 * LevelError with the line number. SIZE has to stand above the map rows, and MODE above COLLECT
 * ITEMS, whose values are read according to the goal kind known so far.
 */
#include "levels/LevelFile.h"

#include "platform/engine/Excerpt.h"

#include <charconv>

namespace {

// Bounds both sides of the board, so cols * rows is at most 32 × 32 = 1024 and cannot overflow an
// int.
constexpr int kMaxBoardSide = 32;

// No '\n' here, as lines are already cut at it; '\r' counts as blank, so CR LF endings vanish when
// a line is trimmed.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// A bad token or value quoted short, control bytes escaped.
std::string Quote(std::string_view s) { return "\"" + engine::Excerpt(s) + "\""; }

// Raised inside the parser only; the public entry point turns it into a LevelError.
struct LineError {
  std::string what;
};

// The value part of a keyword line: every occurrence of the keyword removed, trimmed, split at "/"
// with empty parts dropped.
std::vector<std::string> KeywordFields(std::string_view line, std::string_view keyword) {
  std::string rest(line);
  // Each search starts again from the front, so the loop ends when no occurrence is left; the
  // keyword must not be empty. "LIMIT 0/25" leaves " 0/25" and gives the fields "0" and "25".
  for (std::size_t at; (at = rest.find(keyword)) != std::string::npos;) rest.erase(at, keyword.size());
  std::vector<std::string> out;
  std::string_view v = Trim(rest);
  for (;;) {
    std::size_t slash = v.find('/');
    // Without a further slash, substr(0, npos) takes the whole remainder, which is the last part.
    std::string_view part = Trim(v.substr(0, slash));
    if (!part.empty()) out.emplace_back(part);
    if (slash == std::string_view::npos) break;
    v.remove_prefix(slash + 1);
  }
  return out;
}

// The whole field must be a number that fits an int: "12x" stops at the x, so ptr is not end, and
// an overflow sets ec. A minus sign is accepted here; the range checks of the callers refuse it.
int ToInt(const std::string& field, std::string_view what) {
  int value = 0;
  const char* end = field.data() + field.size();
  auto [ptr, ec] = std::from_chars(field.data(), end, value);
  if (field.empty() || ec != std::errc() || ptr != end)
    throw LineError{std::string(what) + " " + Quote(field) + " is not a whole number"};
  return value;
}

// Has to run before a caller indexes the fields, since KeywordFields drops empty parts: "STARS
// 100//300" gives two values and is refused.
void NeedCount(const std::vector<std::string>& f, std::size_t min, std::size_t max, std::string_view keyword,
               std::string_view shape) {
  if (f.size() < min || f.size() > max)
    throw LineError{std::string(keyword) + " needs " + std::string(shape) + ", found " +
                    std::to_string(f.size()) + (f.size() == 1 ? " value" : " values")};
}

void NeedRange(int v, int lo, int hi, std::string_view what) {
  if (v < lo || v > hi)
    throw LineError{std::string(what) + " " + std::to_string(v) + " is outside " + std::to_string(lo) + ".." +
                    std::to_string(hi)};
}

// Fills one row from the left. A row with fewer tokens than columns leaves its remaining cells as
// SIZE set them.
void ParseMapRow(std::string_view line, int row, LevelFields& f) {
  // Rows count from 0 here and from 1 in the message. Without this check the cell index below
  // would run past the end of levelSquaresFile.
  if (row >= f.maxRows)
    throw LineError{"map row " + std::to_string(row + 1) + " is beyond the board's " + std::to_string(f.maxRows) +
                    " rows (or the line is a misspelt keyword)"};
  std::vector<std::string_view> tokens;
  std::string_view v = Trim(line);
  while (!v.empty()) {
    std::size_t n = 0;
    while (n < v.size() && !IsSpace(v[n])) ++n;
    tokens.push_back(v.substr(0, n));
    v.remove_prefix(n);
    v = Trim(v);
  }
  if (static_cast<int>(tokens.size()) > f.maxCols)
    throw LineError{"map row has " + std::to_string(tokens.size()) + " cells, the board is " +
                    std::to_string(f.maxCols) + " wide"};
  for (std::size_t j = 0; j < tokens.size(); ++j) {
    std::string_view t = tokens[j];
    if (t.size() < 2 || t[0] < '0' || t[0] > '9' || t[1] < '0' || t[1] > '9')
      throw LineError{"map token " + Quote(t) + " (column " + std::to_string(j + 1) +
                      ") must start with two digits: cell kind and obstacle"};
    // Cells lie row by row: on a board 9 wide, row 2 and column 3 (both from 0) is index 2 × 9 + 3
    // = 21.
    SquareBlocks& sb = f.levelSquaresFile[static_cast<std::size_t>(row * f.maxCols) + j];
    // Digits 8 and 9 have no enumerator, but the enum's underlying int holds them unchanged.
    sb.block = static_cast<SquareTypes>(t[0] - '0');
    sb.obstacle = static_cast<SquareTypes>(t[1] - '0');
  }
}

// Handles one non-blank line. mapRow and sizeSeen carry the state from line to line; a throw
// leaves f partly changed, which is why the caller passes a working copy.
void ParseLine(std::string_view line, int& mapRow, bool& sizeSeen, LevelParseOutcome& out, LevelFields& f) {
  // Matches at the very start of the line, so an indented keyword falls through to the map row
  // branch, and "COLOR LIMIT 4" is not taken by the LIMIT test.
  auto starts = [&](std::string_view p) { return line.substr(0, p.size()) == p; };
  if (starts("MODE")) {
    auto v = KeywordFields(line, "MODE");
    NeedCount(v, 1, 1, "MODE", "one goal kind");
    int mode = ToInt(v[0], "goal kind");
    NeedRange(mode, 0, 3, "goal kind (0 score, 1 collect, 2 ingredients, 3 jelly)");
    f.target = static_cast<Target>(mode);
  } else if (starts("SIZE ")) {
    auto v = KeywordFields(line, "SIZE");
    NeedCount(v, 2, 2, "SIZE", "columns/rows");
    int cols = ToInt(v[0], "column count");
    int rows = ToInt(v[1], "row count");
    NeedRange(cols, 1, kMaxBoardSide, "column count");
    NeedRange(rows, 1, kMaxBoardSide, "row count");
    // Rows already read were placed by the old width, and the assign below would wipe them.
    if (mapRow > 0) throw LineError{"SIZE must come before the map rows"};
    f.maxCols = cols;
    f.maxRows = rows;
    // Replaces all cells, so nothing of the board that came in with the fields shows through where
    // the map rows are short or absent.
    f.levelSquaresFile.assign(static_cast<std::size_t>(cols * rows), SquareBlocks{});
    sizeSeen = true;
    out.sizeRead = true;
  } else if (starts("LIMIT")) {
    auto v = KeywordFields(line, "LIMIT");
    NeedCount(v, 2, 2, "LIMIT", "kind/amount");
    int kind = ToInt(v[0], "limit kind");
    int amount = ToInt(v[1], "limit amount");
    NeedRange(kind, 0, 1, "limit kind (0 moves, 1 seconds)");
    NeedRange(amount, 1, 100000, "limit amount");
    f.limitType = static_cast<LIMIT>(kind);
    f.Limit = amount;
  } else if (starts("COLOR LIMIT ")) {
    auto v = KeywordFields(line, "COLOR LIMIT");
    NeedCount(v, 1, 1, "COLOR LIMIT", "one colour count");
    int colors = ToInt(v[0], "colour count");
    NeedRange(colors, 2, kMaxPieceColors, "colour count");
    f.colorLimit = colors;
  } else if (starts("STARS")) {
    auto v = KeywordFields(line, "STARS");
    NeedCount(v, 3, 3, "STARS", "three score thresholds");
    int s1 = ToInt(v[0], "first star"), s2 = ToInt(v[1], "second star"), s3 = ToInt(v[2], "third star");
    // Equal neighbours pass: 500/500/900 is accepted, 500/400/900 is not.
    if (s1 <= 0 || s2 < s1 || s3 < s2)
      throw LineError{"star thresholds must be positive and rising, found " + v[0] + "/" + v[1] + "/" + v[2]};
    f.star1 = s1;
    f.star2 = s2;
    f.star3 = s3;
    out.starsRead = true;
  } else if (starts("COLLECT COUNT ")) {
    auto v = KeywordFields(line, "COLLECT COUNT");
    // The upper bound matches the two slots of ingrCountTarget. Fewer values leave the other slots
    // as they were.
    NeedCount(v, 0, 2, "COLLECT COUNT", "at most two counts");
    for (std::size_t i = 0; i < v.size(); ++i) {
      int n = ToInt(v[i], "collect count");
      NeedRange(n, 0, 100000, "collect count");
      f.ingrCountTarget[i] = n;
    }
  } else if (starts("COLLECT ITEMS ")) {
    auto v = KeywordFields(line, "COLLECT ITEMS");
    NeedCount(v, 0, 2, "COLLECT ITEMS", "at most two items");
    for (std::size_t i = 0; i < v.size(); ++i) {
      int n = ToInt(v[i], "collect item");
      // For score and jelly goals the values must still be whole numbers, but they are neither
      // range-checked nor stored.
      if (f.target == Target::COLLECT) {
        NeedRange(n, 0, 6, "collect item");
        f.collectItems[i] = static_cast<CollectItems>(n);
      } else if (f.target == Target::INGREDIENT) {
        NeedRange(n, 0, 2, "ingredient");
        f.ingrTarget[i] = static_cast<Ingredients>(n);
      }
    }
  } else {
    // Without a SIZE line in this text, the row would be written into the board of the level
    // loaded before.
    if (!sizeSeen) throw LineError{"map row before the SIZE line (or an unknown keyword)"};
    ParseMapRow(line, mapRow, f);
    ++mapRow;
  }
}

}  // namespace

std::string LevelError::Message() const {
  std::string m = file;
  if (line > 0) m += ", line " + std::to_string(line);
  return m + ": " + what;
}

LevelParseOutcome ParseLevelText(std::string_view text, LevelFields& fields, const std::string& fileName) {
  // After an error the outcome may still carry sizeRead or starsRead from earlier lines, so error
  // has to be looked at before the flags.
  LevelParseOutcome out;
  LevelFields work = fields;
  int mapRow = 0;
  bool sizeSeen = false;
  int lineNo = 0;
  // The <= gives a text ending in a line break one last empty line, which is skipped as blank;
  // after the last line pos is text.size() + 1 and the loop ends.
  for (std::size_t pos = 0; pos <= text.size();) {
    ++lineNo;
    std::size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    std::string_view line = text.substr(pos, nl - pos);
    pos = nl + 1;
    // Blank lines (also those left by CR LF endings) separate nothing and are skipped.
    if (Trim(line).empty()) continue;
    try {
      ParseLine(line, mapRow, sizeSeen, out, work);
    } catch (const LineError& e) {
      out.error = LevelError{fileName, lineNo, e.what};
      return out;
    }
  }
  // An empty text ends here too. SIZE without map rows is enough to pass and gives a board of
  // default cells.
  if (!sizeSeen) {
    out.error = LevelError{fileName, 0, "no SIZE line"};
    return out;
  }
  fields = std::move(work);
  return out;
}

// Looks at the first digit of the cells, not at the obstacle: three BLOCK and two DOUBLEBLOCK
// cells give 3 + 2 × 2 = 7.
int CountJellyLayers(const std::vector<SquareBlocks>& squares) {
  int n = 0;
  for (const SquareBlocks& s : squares) {
    if (s.block == SquareTypes::BLOCK) n += 1;
    if (s.block == SquareTypes::DOUBLEBLOCK) n += 2;
  }
  return n;
}

std::string LevelTextResource(int level) { return "Levels/" + std::to_string(level); }
std::string LevelTextFile(int level) { return LevelTextResource(level) + ".txt"; }
std::string TargetsResource(int level) { return "Targets/Level" + std::to_string(level); }
std::string TargetsFile(int level) { return TargetsResource(level) + ".json"; }

// Never fails: a value that is malformed or out of range leaves its field as it was, and of
// several good lines the last one wins.
LevelSummary ReadLevelSummary(std::string_view text) {
  LevelSummary s;
  while (!text.empty()) {
    std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    // Reads the first field and ignores the rest, so "LIMIT 1/abc" still yields 1 although
    // ParseLevelText would refuse it.
    auto first = [](std::string_view l, std::string_view kw) -> std::optional<int> {
      auto v = KeywordFields(l, kw);
      if (v.empty()) return std::nullopt;
      int value = 0;
      auto [p, ec] = std::from_chars(v[0].data(), v[0].data() + v[0].size(), value);
      if (ec != std::errc() || p != v[0].data() + v[0].size()) return std::nullopt;
      return value;
    };
    if (line.substr(0, 4) == "MODE") {
      if (auto v = first(line, "MODE"); v && *v >= 0 && *v <= 3) s.tar = static_cast<Target>(*v);
    } else if (line.substr(0, 5) == "LIMIT") {
      if (auto v = first(line, "LIMIT"); v && (*v == 0 || *v == 1)) s.limitType = static_cast<LIMIT>(*v);
    }
  }
  return s;
}
