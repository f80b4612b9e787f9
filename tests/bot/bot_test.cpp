// The difficulty bot: its policies move as a player may, its results hang on the seed alone, and
// its command refuses what it cannot do.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "bot/LevelTable.h"
#include "bot/Moves.h"
#include "bot/Policy.h"
#include "bot/Progress.h"
#include "bot/Runner.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Files.h"
#include "platform/engine/Json.h"
#include "platform/engine/Paths.h"
#include "support/BoardHarness.h"

namespace quince::test {
namespace {

namespace fs = std::filesystem;

using Fields = std::tuple<int, int, bool, int, int, int>;
Fields Key(const bot::RunResult& r) { return {r.level, r.run, r.won, r.stars, r.moves, r.score}; }

TEST(BotRuns, AResultHangsOnItsSeedNotOnTheNumberOfWorkers) {
  bot::BotOptions o;
  o.firstLevel = 3;
  o.lastLevel = 4;
  o.runs = 3;
  std::vector<Fields> byJobs[3];
  for (int jobs = 1; jobs <= 3; ++jobs) {
    o.jobs = jobs;
    std::vector<bot::RunResult> results;
    std::string why;
    ASSERT_TRUE(bot::PlayAll(o, results, why)) << why;
    ASSERT_EQ(results.size(), 6u);
    for (const auto& r : results) {
      byJobs[jobs - 1].push_back(Key(r));
      EXPECT_EQ(r.seed, bot::RunSeed(o.seed, r.level, r.run));
      EXPECT_EQ(r.goals.size(), 1u);
    }
  }
  EXPECT_EQ(byJobs[0], byJobs[1]);
  EXPECT_EQ(byJobs[0], byJobs[2]);
  // Another base seed plays other games.
  o.seed = 2;
  std::vector<bot::RunResult> other;
  std::string why;
  ASSERT_TRUE(bot::PlayAll(o, other, why)) << why;
  std::vector<Fields> otherKeys;
  for (const auto& r : other) otherKeys.push_back(Key(r));
  EXPECT_NE(otherKeys, byJobs[0]);
}

class BotPolicies : public BoardTest {};

TEST_F(BotPolicies, EverySwapChosenIsOneTheGameAccepts) {
  // Cages on jelly: the caged pieces may not be dragged, nor dragged onto.
  ASSERT_TRUE(PlayLevel(9, false));
  for (const std::string& name : bot::PolicyNames()) {
    auto policy = bot::MakePolicy(name);
    for (int move = 0; move < 6 && lm->GameStatus == GameState::Playing; ++move) {
      SCOPED_TRACE(name + ", move " + std::to_string(move));
      const auto legal = bot::LegalSwaps(*lm);
      const auto swap = policy->Choose(*lm);
      ASSERT_TRUE(swap) << Picture();
      EXPECT_NE(std::find(legal.begin(), legal.end(), *swap), legal.end());
      const int before = lm->moveID;
      const Dir dir = swap->toCol > swap->col ? Dir::Right : swap->toCol < swap->col ? Dir::Left
                    : swap->toRow > swap->row ? Dir::Down : Dir::Up;
      Swap(swap->col, swap->row, dir);
      ASSERT_TRUE(Settle(120)) << Picture();
      EXPECT_EQ(lm->moveID, before + 1) << "the game refused the swap\n" << Picture();
    }
  }
  EXPECT_EQ(bot::MakePolicy("clever"), nullptr);
}

TEST_F(BotPolicies, GreedyTakesTheSwapWorthMostToTheOpenGoals) {
  // Red up into the jelly row (a line of four on three jelly layers), or red down into the bottom
  // row (a line of four on plain cells, the lower move).
  const char* board =
      "B  O  B  P  G\n"
      "jR jR Y  jR O\n"
      "G  P  R  Y  P\n"
      "R  R  O  R  B";
  const bot::Swap up{2, 2, 2, 1}, down{2, 2, 2, 3};
  struct Case {
    Target goal;
    bot::Swap expected;
  } cases[] = {{Target::BLOCKS, up}, {Target::SCORE, down}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.goal));
    BoardOptions o;
    o.mode = c.goal;
    o.goals = {Goal(c.goal, 50)};
    Build(board, o);
    const auto swap = bot::MakePolicy("greedy")->Choose(*lm);
    ASSERT_TRUE(swap);
    const bot::Swap back{swap->toCol, swap->toRow, swap->col, swap->row};
    EXPECT_TRUE(*swap == c.expected || back == c.expected)
        << swap->col << "," << swap->row << " -> " << swap->toCol << "," << swap->toRow << "\n" << Picture();
  }
}

// The program as a user runs it.
struct Ran {
  int status;
  std::string out, err;
  bool wroteFile = false;
};
// Runs quince in a folder of its own; wroteFile: whether it left a file named `file` there.
Ran Quince(const std::string& args, const std::string& file = "") {
  const fs::path quince = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "app" / "quince";
  const fs::path dir = fs::temp_directory_path() / ("quince-bot-test-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const int raw = std::system(("cd '" + dir.string() + "' && '" + quince.string() + "' " + args + " >out 2>err").c_str());
  auto slurp = [&](const char* name) {
    std::stringstream s;
    s << std::ifstream(dir / name).rdbuf();
    return s.str();
  };
  std::error_code ec;
  Ran r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp("out"), slurp("err"),
        !file.empty() && fs::is_regular_file(dir / file, ec) && !fs::is_empty(dir / file, ec)};
  fs::remove_all(dir);
  return r;
}

TEST(BotProgress, ShowsTheRateAndTheTimeLeft) {
  const struct {
    int done, total;
    double seconds;
    const char* tail;
  } cases[] = {
      {0, 100, 0.0, "] 0/100 playthroughs"},                  // nothing back yet: no rate to guess from
      {25, 100, 5.0, ", 5.0 a second, 15 s left"},
      {100, 10000, 2.0, ", 50 a second, 3 min 18 s left"},
      {10, 40000, 4.0, ", 2.5 a second, 4 h 26 min left"},
      {100, 100, 8.0, ", 12 a second, took 8 s"},
  };
  for (const auto& c : cases) {
    const std::string line = bot::ProgressLine(c.done, c.total, c.seconds);
    EXPECT_TRUE(line.ends_with(c.tail)) << line;
    EXPECT_EQ(line.find(']'), 41u) << line;  // the bar keeps its width
  }
}

TEST(BotCommand, RefusesWhatItCannotPlay) {
  struct Case {
    const char* args;
    const char* says;
  } cases[] = {
      {"bot", "give the level to play"},
      {"bot --levels 9-3", "is not a range A-B"},
      {"bot --levels 1-x", "is not a range A-B"},
      {"bot --level 1 --levels 1-2", "excludes"},
      {"bot --level 1 --runs 0", "--runs"},
      {"bot --level 1 --jobs 0", "--jobs"},
      {"bot --level 1 --policy clever", "--policy"},
      {"bot --level 998", "Levels/998.txt"},
      {"bot --level 3 --readme README.md", "--readme needs --levels"},
  };
  for (const Case& c : cases) {
    const Ran r = Quince(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    std::string err = r.err;
    for (char& ch : err) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    std::string says = c.says;
    for (char& ch : says) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_NE(err.find(says), std::string::npos) << c.args << ": " << r.err;
  }
}

TEST(BotCommand, JsonAndChartForARange) {
  const Ran r = Quince("bot --levels 1-2 --runs 2 --jobs 2 --json --chart chart.png", "chart.png");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.wroteFile);
  const auto j = engine::Json::parse(r.out);
  ASSERT_EQ(j["levels"].size(), 2u);
  EXPECT_EQ(j["levels"][1]["level"], 2);
  EXPECT_EQ(j["levels"][0]["runs"], 2);
  EXPECT_EQ(j["policy"], "greedy");
}

}  // namespace
}  // namespace quince::test

namespace quince::test {
namespace {

// The level list of the README is written from the level files: every level has its row, and no
// row disagrees with its files.
TEST(LevelTable, ListsEveryLevelAsItsFilesHaveIt) {
  const auto readme = engine::Assets::Read("Levels/README.md");
  ASSERT_TRUE(readme);
  const auto ideas = bot::ReadIdeas(*readme);
  for (int n = 1; n <= 99; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    std::string why;
    const auto facts = bot::DescribeLevel(n, why);
    ASSERT_TRUE(facts) << why;
    ASSERT_TRUE(ideas.count(n)) << "no row";
    EXPECT_FALSE(ideas.at(n).empty()) << "no idea written";
    EXPECT_NE(readme->find(bot::FactsRow(n, ideas.at(n), *facts) + " "), std::string::npos)
        << "the row disagrees with the files: " << bot::FactsRow(n, ideas.at(n), *facts);
  }
  EXPECT_FALSE(ideas.count(100));
}

}  // namespace
}  // namespace quince::test
