// The level text: keywords, map tokens, what a text leaves alone, and how it fails.
#include <gtest/gtest.h>

#include <string>

#include "levels/LevelFile.h"

namespace {

// A good level of 5 columns and 4 rows that other tests start from. In each map token the first
// digit is the block and the second the obstacle.
const char* kSmall =
    "MODE 3\n"
    "SIZE 5/4\n"
    "LIMIT 0/20\n"
    "COLOR LIMIT 5\n"
    "STARS 1000/2500/4000\n"
    "00 11 11 11 00\n"
    "11 21 51 21 11\n"
    "11 13 10 14 11\n"
    "11 11 11 11 11\n";

// The start value is taken by copy, parsed into and returned, so the result is the text laid over
// whatever the caller passed in. A parse error is recorded as a failure but does not stop the
// calling test.
LevelFields Parse(const std::string& text, LevelFields start = {}) {
  LevelParseOutcome out = ParseLevelText(text, start, "Levels/t.txt");
  EXPECT_FALSE(out.error) << out.error->Message();
  return start;
}

// Cells are stored row after row: in the 5-wide level, column 2 of row 1 is index 1 * 5 + 2 = 7.
SquareBlocks At(const LevelFields& f, int col, int row) { return f.levelSquaresFile[static_cast<std::size_t>(row * f.maxCols + col)]; }

TEST(LevelFile, ReadsEveryKeywordAndTheMap) {
  LevelFields f = Parse(kSmall);
  EXPECT_EQ(f.target, Target::BLOCKS);
  EXPECT_EQ(f.maxCols, 5);
  EXPECT_EQ(f.maxRows, 4);
  EXPECT_EQ(f.limitType, LIMIT::MOVES);
  EXPECT_EQ(f.Limit, 20);
  EXPECT_EQ(f.colorLimit, 5);
  EXPECT_EQ(f.star1, 1000);
  EXPECT_EQ(f.star2, 2500);
  EXPECT_EQ(f.star3, 4000);
  ASSERT_EQ(f.levelSquaresFile.size(), 20u);
  EXPECT_EQ(At(f, 0, 0).block, SquareTypes::NONE);
  // This cell is the token 51: block digit 5 is the double jelly, and obstacle digit 1 is the
  // empty one.
  EXPECT_EQ(At(f, 2, 1).block, SquareTypes::DOUBLEBLOCK);
  EXPECT_EQ(At(f, 1, 2).obstacle, SquareTypes::WIREBLOCK);
  EXPECT_EQ(At(f, 3, 2).obstacle, SquareTypes::SOLIDBLOCK);
  EXPECT_EQ(At(f, 2, 2).obstacle, SquareTypes::NONE);
  // The two 21 tokens hold one layer each and the 51 holds two, which makes 4.
  EXPECT_EQ(CountJellyLayers(f.levelSquaresFile), 4);
}

// Keywords are case-sensitive prefixes tested in a fixed order; some need their blank, some not.
TEST(LevelFile, KeywordPrefixes) {
  // The numbers are the values expected after a good parse. Where the line does not set one, it is
  // the default of a fresh LevelFields: goal kind 0, limit 30, 5 colours. They are not looked at
  // when ok is false.
  struct Case {
    const char* line;
    bool ok;
    int mode, limit, colors;
  } cases[] = {
      {"MODE3", true, 3, 30, 5},            // no blank needed
      {"LIMIT1/45", true, 0, 45, 5},        // no blank needed
      {"COLOR LIMIT 4", true, 0, 30, 4},    // not taken for a LIMIT line
      {"LIMIT 0 / 12 ", true, 0, 12, 5},    // values are trimmed
      {"COLOR LIMIT4", false, 0, 0, 0},     // needs its blank: read as a map row
      {"mode 1", false, 0, 0, 0},           // case matters
  };
  for (const Case& c : cases) {
    LevelFields f;
    // The line under test stands between a valid SIZE and a row that fills the 2 by 1 board. A
    // line not recognised as a keyword is therefore read as map text and fails on its tokens.
    std::string text = std::string("SIZE 2/1\n") + c.line + "\n11 11\n";
    LevelParseOutcome out = ParseLevelText(text, f, "Levels/t.txt");
    EXPECT_EQ(!out.error, c.ok) << c.line;
    if (!c.ok || out.error) continue;
    EXPECT_EQ(static_cast<int>(f.target), c.mode) << c.line;
    EXPECT_EQ(f.Limit, c.limit) << c.line;
    EXPECT_EQ(f.colorLimit, c.colors) << c.line;
  }
}

TEST(LevelFile, MapTokensReadTheirFirstTwoDigits) {
  // Leading blanks, runs of blanks and a carriage return all separate tokens without adding cells,
  // so five cells come out.
  LevelFields f = Parse("SIZE 5/1\n  00   27 113  99 54\r\n");
  EXPECT_EQ(At(f, 0, 0).block, SquareTypes::NONE);
  EXPECT_EQ(At(f, 1, 0).block, SquareTypes::BLOCK);
  EXPECT_EQ(At(f, 1, 0).obstacle, SquareTypes::THRIVING);
  EXPECT_EQ(At(f, 2, 0).obstacle, SquareTypes::EMPTY);  // the third digit is ignored
  // Digits are stored without a check against the known kinds, so a 9 comes through as the raw
  // value 9.
  EXPECT_EQ(static_cast<int>(At(f, 3, 0).block), 9);
  EXPECT_EQ(At(f, 4, 0).obstacle, SquareTypes::SOLIDBLOCK);
  // A short map leaves plain cells behind.
  LevelFields g = Parse("SIZE 3/3\n21 21\n");
  // One cell is missing from the row that was started and the other lies in a row the text never
  // reaches; both get the same plain filling.
  EXPECT_EQ(At(g, 2, 0).block, SquareTypes::EMPTY);
  EXPECT_EQ(At(g, 1, 2).block, SquareTypes::EMPTY);
  EXPECT_EQ(CountJellyLayers(g.levelSquaresFile), 2);
}

TEST(LevelFile, CarriageReturnsAndBlankLinesChangeNothing) {
  std::string crlf;
  for (char c : std::string(kSmall)) {
    // Every newline becomes two CRLF pairs, which puts a blank line after each line, including
    // between map rows.
    if (c == '\n') crlf += "\r\n\r\n";
    else crlf += c;
  }
  LevelFields a = Parse(kSmall), b = Parse(crlf);
  EXPECT_EQ(b.maxCols, a.maxCols);
  EXPECT_EQ(b.Limit, a.Limit);
  EXPECT_EQ(b.star3, a.star3);
  for (std::size_t i = 0; i < a.levelSquaresFile.size(); ++i) {
    EXPECT_EQ(a.levelSquaresFile[i].block, b.levelSquaresFile[i].block) << i;
    EXPECT_EQ(a.levelSquaresFile[i].obstacle, b.levelSquaresFile[i].obstacle) << i;
  }
}

TEST(LevelFile, KeysALevelLacksKeepTheEarlierLevelsValues) {
  LevelFields f = Parse(kSmall);
  // The earlier fields are passed back in as the start value. This text has no COLOR LIMIT, LIMIT
  // or STARS line, so those three stay as the small level set them.
  f = Parse("SIZE 3/3\nMODE 1\nCOLLECT ITEMS 2/5\n11 11 11\n", f);
  EXPECT_EQ(f.colorLimit, 5);
  EXPECT_EQ(f.Limit, 20);
  EXPECT_EQ(f.star2, 2500);
  EXPECT_EQ(f.collectItems[0], CollectItems::Item2);
  EXPECT_EQ(f.collectItems[1], CollectItems::Item5);
  // The collect line follows the goal kind read before it.
  LevelFields s = Parse("SIZE 3/3\nMODE 0\nCOLLECT ITEMS 2/5\n");
  // Under goal kind 0 the collect line is accepted but stores nothing.
  EXPECT_EQ(s.collectItems[0], CollectItems::None);
  LevelFields i = Parse("SIZE 3/3\nMODE 2\nCOLLECT COUNT 3/1\nCOLLECT ITEMS 2/1\n");
  // Under goal kind 2 the same numbers name ingredients, and the collect items stay untouched.
  // MODE must therefore come before COLLECT ITEMS in a level text.
  EXPECT_EQ(i.ingrTarget[0], Ingredients::Ingredient2);
  EXPECT_EQ(i.ingrTarget[1], Ingredients::Ingredient1);
  EXPECT_EQ(i.ingrCountTarget[0], 3);
  EXPECT_EQ(i.ingrCountTarget[1], 1);
  EXPECT_EQ(i.collectItems[0], CollectItems::None);
}

// A broken text names its line and what is wrong, and changes nothing of what was loaded before.
TEST(LevelFile, MalformedLinesStopTheLoadWithTheirLine) {
  struct Case {
    const char* text;
    int line;
    const char* says;
  } cases[] = {
      {"SIZE 3/3\nMODE x\n", 2, "\"x\" is not a whole number"},
      {"SIZE 3\n", 1, "SIZE needs columns/rows"},
      {"SIZE 3/3\n\nLIMIT 0\n", 3, "LIMIT needs kind/amount"},
      {"SIZE 3/3\nSTARS 100/200\n", 2, "STARS needs three"},
      {"SIZE 3/3\nSTARS 300/200/400\n", 2, "rising"},
      {"SIZE 3/3\nMODE 1\nCOLLECT ITEMS 1/2/3\n", 3, "at most two"},
      {"SIZE 3/3\nCOLLECT COUNT 1/2/3\n", 2, "at most two"},
      {"SIZE 3/3\n11 1 11\n", 2, "map token \"1\" (column 2)"},
      {"SIZE 3/1\n11 11 11\n11 11 11\n", 3, "beyond the board's 1 rows"},
      {"SIZE 2/2\n11 11 11\n", 2, "3 cells, the board is 2 wide"},
      {"11 11\nSIZE 2/2\n", 1, "before the SIZE line"},
      {"SIZE 2/2\nCOLOR LIMIT 9\n", 2, "outside 2..6"},
      {"SIZE 2/2\nMODE 7\n", 2, "goal kind"},
      {"SIZE 2/2\nLIMIT 2/10\n", 2, "limit kind"},
      {"SIZE 2/2\nSTAR 1/2/3\n", 2, "map token \"ST"},
      {"MODE 0\n", 0, "no SIZE line"},
  };
  for (const Case& c : cases) {
    // Starting from a loaded level makes partial writes visible: the small level has 5 columns,
    // and no SIZE in the cases does.
    LevelFields f = Parse(kSmall);
    const LevelFields before = f;
    LevelParseOutcome out = ParseLevelText(c.text, f, "Levels/7.txt");
    ASSERT_TRUE(out.error) << c.text;
    EXPECT_EQ(out.error->line, c.line) << c.text;
    const std::string m = out.error->Message();
    EXPECT_EQ(m.rfind("Levels/7.txt", 0), 0u) << m;
    EXPECT_NE(m.find(c.says), std::string::npos) << m;
    EXPECT_EQ(f.maxCols, before.maxCols) << c.text;
    EXPECT_EQ(f.colorLimit, before.colorLimit) << c.text;
    EXPECT_EQ(f.star1, before.star1) << c.text;
    EXPECT_EQ(f.levelSquaresFile.size(), before.levelSquaresFile.size()) << c.text;
  }
}

TEST(LevelFile, SummaryReadsOnlyTheGoalAndLimitKinds) {
  // The unreadable first line and the bad SIZE would stop a full parse; here they are passed over.
  LevelSummary s = ReadLevelSummary("garbage\nLIMIT1/60\nSIZE x\nMODE 2\n");
  EXPECT_EQ(s.tar, Target::INGREDIENT);
  EXPECT_EQ(s.limitType, LIMIT::TIME);
  LevelSummary none = ReadLevelSummary("SIZE 3/3\n11 11 11\n");
  // A kind the text does not mention stays unset, so the caller can tell it from a kind that was
  // read as 0.
  EXPECT_FALSE(none.tar);
  EXPECT_FALSE(none.limitType);
}

}  // namespace
