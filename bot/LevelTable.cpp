/*
 * Turns level files and measured results into a Markdown table and splices it into a README
 * between two markers. UpdateReadme first saves the handwritten ideas through ReadIdeas, then has
 * DescribeLevel gather the facts of each measured level and FactsRow join them into a row. The
 * file is written only once all rows are built, so a level that cannot be read leaves it
 * untouched. Failures come back as false or an empty optional, with the reason in `why`.
 */
#include "bot/LevelTable.h"

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "bot/TargetCurve.h"
#include "levels/LevelFile.h"
#include "levels/TargetObject.h"
#include "platform/engine/Files.h"
#include "platform/engine/Resources.h"

namespace bot {
namespace {

const char* kColourNames[] = {"red", "orange", "yellow", "green", "blue", "purple"};

// A number outside the table still gives readable text, such as "colour 6".
std::string Colour(int c) { return c >= 0 && c < 6 ? kColourNames[c] : "colour " + std::to_string(c); }

// "12 holes, 24 jelly, 6 cages": what the map holds besides plain cells.
std::string MapFeatures(const LevelFields& f) {
  int holes = 0, cages = 0, solid = 0, fixed = 0, thriving = 0, doubles = 0;
  for (const SquareBlocks& b : f.levelSquaresFile) {
    if (b.block == SquareTypes::NONE) ++holes;
    if (b.block == SquareTypes::DOUBLEBLOCK) ++doubles;
    // An obstacle is counted only on these three kinds of cell; one recorded on a hole, for
    // example, is ignored.
    const bool takes = b.block == SquareTypes::EMPTY || b.block == SquareTypes::BLOCK || b.block == SquareTypes::DOUBLEBLOCK;
    if (!takes) continue;
    cages += b.obstacle == SquareTypes::WIREBLOCK;
    solid += b.obstacle == SquareTypes::SOLIDBLOCK;
    fixed += b.obstacle == SquareTypes::UNDESTROYABLE;
    thriving += b.obstacle == SquareTypes::THRIVING;
  }
  const int jelly = CountJellyLayers(f.levelSquaresFile);
  std::string out;
  auto add = [&](int n, const std::string& what) {
    // A zero count adds nothing, so a plain map gives an empty string and DescribeLevel leaves out
    // the colon after the board size.
    if (n) out += (out.empty() ? "" : ", ") + std::to_string(n) + " " + what;
  };
  add(holes, holes == 1 ? "hole" : "holes");
  // The double cells are a note on the jelly count, not an addition to it, as in "24 jelly (6
  // double)".
  add(jelly, doubles ? "jelly (" + std::to_string(doubles) + " double)" : "jelly");
  add(cages, cages == 1 ? "cage" : "cages");
  add(solid, "solid");
  add(fixed, "undestroyable");
  add(thriving, "thriving");
  return out;
}

// Takes a fraction and leaves the sign to the caller: 0.4567 gives "45.7".
std::string Percent(double v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.1f", 100 * v);
  return buf;
}

// Strips spaces only, not tabs; a text of nothing but spaces becomes empty.
std::string Trim(const std::string& s) {
  const auto a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

}  // namespace

std::optional<LevelFacts> DescribeLevel(int level, std::string& why) {
  const auto text = engine::Resources::LoadText(LevelTextResource(level));
  if (!text) {
    why = LevelTextFile(level) + ": the level text is missing";
    return std::nullopt;
  }
  LevelFields f;
  // `parsed` lives only as long as this check; the fields it read stay in `f`.
  if (const auto parsed = ParseLevelText(*text, f, LevelTextFile(level)); parsed.error) {
    why = parsed.error->Message();
    return std::nullopt;
  }
  LevelError error;
  // The goals are loaded separately from the map fields, and a failure in either gives no facts at
  // all.
  const auto goals = Quince::Scripts::Targets::TargetLevel::Load(level, error);
  if (!goals) {
    why = error.Message();
    return std::nullopt;
  }
  LevelFacts facts;
  facts.board = std::to_string(f.maxCols) + " × " + std::to_string(f.maxRows);
  if (const std::string more = MapFeatures(f); !more.empty()) facts.board += ": " + more;
  facts.colours = std::to_string(f.colorLimit);
  facts.limit = f.limitType == LIMIT::TIME ? std::to_string(f.Limit) + " s" : std::to_string(f.Limit) + " moves";
  for (const auto& g : goals->targets) {
    std::string one;
    switch (g.type) {
      case Target::SCORE: one = std::to_string(g.targetCount) + " points"; break;
      case Target::COLLECT: one = std::to_string(g.targetCount) + " " + Colour(g.color); break;
      case Target::INGREDIENT:
        // The kind of ingredient is told by the icon's name alone; a goal with no icon or another
        // icon is listed as cherries.
        one = std::to_string(g.targetCount) + " " +
              (g.icon && g.icon->name == "Sprites/ingredient_2" ? (g.targetCount == 1 ? "nut" : "nuts")
                                                                 : (g.targetCount == 1 ? "cherry" : "cherries"));
        break;
      case Target::BLOCKS: one = std::to_string(g.targetCount) + " jelly"; break;
    }
    facts.goals += (facts.goals.empty() ? "" : ", ") + one;
  }
  return facts;
}

// The row ends with a bar so that UpdateReadme can append the won and target columns directly to
// it.
std::string FactsRow(int level, const std::string& idea, const LevelFacts& f) {
  return "| " + std::to_string(level) + " | " + idea + " | " + f.board + " | " + f.colours + " | " + f.limit + " | " +
         f.goals + " |";
}

std::map<int, std::string> ReadIdeas(const std::string& readme) {
  std::map<int, std::string> ideas;
  const auto start = readme.find(kTableStart), end = readme.find(kTableEnd);
  if (start == std::string::npos || end == std::string::npos) return ideas;
  std::istringstream in(readme.substr(start, end - start));
  for (std::string line; std::getline(in, line);) {
    // "| 12 | idea | ..."
    if (line.size() < 2 || line[0] != '|') continue;
    // When there is no second bar, `bar + 1` wraps round to 0 and the search is harmless, because
    // the check below then drops the line. An idea cannot contain a bar itself, as it would be cut
    // there.
    const auto bar = line.find('|', 1), next = line.find('|', bar + 1);
    if (bar == std::string::npos || next == std::string::npos) continue;
    // The heading row and the dashes under it have no number in their first column, so std::stoi
    // throws and they are skipped. If a level is listed twice, the later row wins.
    try {
      ideas[std::stoi(line.substr(1, bar - 1))] = Trim(line.substr(bar + 1, next - bar - 1));
    } catch (const std::exception&) {
    }
  }
  return ideas;
}

bool UpdateReadme(const std::string& file, const std::vector<LevelStats>& levels, int runs, const std::string& chart,
                  std::string& why) {
  const auto text = engine::ReadFile(file);
  if (!text) {
    why = "cannot read " + file;
    return false;
  }
  const auto start = text->find(kTableStart), end = text->find(kTableEnd);
  // The order is checked too, because the splice below needs the start marker to come first.
  if (start == std::string::npos || end == std::string::npos || end < start) {
    why = file + " has no level table between \"" + kTableStart + "\" and \"" + kTableEnd + "\"";
    return false;
  }
  // Read before the old table is replaced. Only levels in `levels` get a new row, so an idea for a
  // level left out of that list is dropped.
  const std::map<int, std::string> ideas = ReadIdeas(*text);
  std::ostringstream table;
  table << kTableStart << "\n\n";
  // Only the file name is linked, so the picture has to lie in the README's own folder to show up.
  const std::string chartName = std::filesystem::path(chart).filename().string();
  table << "![Win rate of each level against the target curve](" << chartName << ")\n\n";
  table << "| Level | New | Board | Colours | Limit | Goals | Won (" << runs << " greedy runs) | Target |\n";
  table << "|---|---|---|---|---|---|---|---|\n";
  for (const LevelStats& s : levels) {
    const auto facts = DescribeLevel(s.level, why);
    if (!facts) return false;
    const auto idea = ideas.find(s.level);
    table << FactsRow(s.level, idea == ideas.end() ? "" : idea->second, *facts) << " " << Percent(s.winRate())
          << " % | " << Percent(TargetWinRate(s.level)) << " % |\n";
  }
  table << "\n";
  // The start marker is written anew with the table, while the end marker is kept as the beginning
  // of the remaining text.
  const std::string updated = text->substr(0, start) + table.str() + text->substr(end);
  if (!engine::WriteFileAtomic(file, updated)) {
    why = "cannot write " + file;
    return false;
  }
  return true;
}

}  // namespace bot
