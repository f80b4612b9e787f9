// The game killed (SIGKILL) while it saves wins and purchases, many times over: after each kill
// every file still parses, and after the next start nothing that was saved is lost or rolled back
// and the record and the preference store agree.
//
// This program is both sides: KillTest.SavesSurviveKills starts copies of itself that run
// KillChild.Saves (which does nothing unless QUINCE_KILL_DIR is set) and kills them at random
// moments. QUINCE_KILLS sets the number of kills (default 40; the long mode in the README: 1000),
// QUINCE_KILL_SEED the random seed.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Files.h"
#include "platform/engine/Json.h"
#include "platform/engine/Paths.h"
#include "platform/engine/PlayerPrefs.h"
#include "session/SessionFixture.h"

extern char** environ;

namespace quince::test {
namespace {
namespace fs = std::filesystem;
using engine::Json;
using engine::PlayerPrefs;

constexpr int kLevels = kLevelsOnMap;

// What step s of the child does: wins level LevelOf(s) with StarsOf(s) stars and ScoreOf(s)
// points, then buys a gem and a bomb.
int LevelOf(int s) { return (s - 1) % kLevels + 1; }
int StarsOf(int s) { return 1 + s % 3; }
int ScoreOf(int s) { return 10 * s; }

// One line on stdout that the parent reads, written whole.
void Tell(const std::string& line) {
  const std::string text = "KILL " + line + "\n";
  [[maybe_unused]] const ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
}

// The state after start as both stores hold it.
Json StartState(const fs::path& dir, const GameData& d) {
  Json j = Json::object();
  j["gems"] = Progress().gems();
  j["bomb"] = Progress().BoostStock(BoostType::Bomb);
  j["unlock"] = PlayerPrefs::GetInt("UnlockLevel", 0);
  int temps = 0;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".tmp-") != std::string::npos) ++temps;
  j["temps"] = temps;
  Json stars = Json::array(), scores = Json::array();
  for (int n = 1; n <= kLevels; ++n) {
    int rs = -1, rc = -1;
    for (const auto& s : d.ULevelStars)
      if (s.levelNo == n) rs = s.stars;
    for (const auto& s : d.Uscore)
      if (s.level == n) rc = s.score;
    stars.push_back({rs, PlayerPrefs::GetInt(InitScript::GetLevelKey(n), 0)});
    scores.push_back({rc, PlayerPrefs::GetInt("Score" + std::to_string(n), 0)});
  }
  j["stars"] = std::move(stars);
  j["scores"] = std::move(scores);
  return j;
}

class KillChild : public SessionTest {};

TEST_F(KillChild, Saves) {
  const char* dir = std::getenv("QUINCE_KILL_DIR");
  if (!dir) GTEST_SKIP() << "run by KillTest.SavesSurviveKills";
  engine::Paths::SetDataDir(dir);
  PlayerPrefs::Reload();
  Build(/*testRecord=*/false);
  Tell("start " + engine::DumpCompact(StartState(dir, record())));

  const int from = std::atoi(std::getenv("QUINCE_KILL_FROM"));
  const int steps = std::atoi(std::getenv("QUINCE_KILL_STEPS"));
  for (int s = from; s < from + steps; ++s) {
    lm->currentLevel = LevelOf(s);
    lm->stars = StarsOf(s);
    LevelManager::Score = ScoreOf(s);
    lm->gameStatus(GameState::Win);  // the win's bookkeeping and saves
    InitScript::Instance->AddGems(1);
    InitScript::Instance->BuyBoost(BoostType::Bomb, 0, 1);
    Tell("done " + std::to_string(s) + " " + std::to_string(Progress().gems()) + " " +
         std::to_string(Progress().BoostStock(BoostType::Bomb)));
  }
}

struct Child {
  pid_t pid = -1;
  int out = -1;
  std::string buffer;

  // The next "KILL ..." line, or "" when the child's output ended.
  std::string NextLine() {
    for (;;) {
      if (auto nl = buffer.find('\n'); nl != std::string::npos) {
        std::string line = buffer.substr(0, nl);
        buffer.erase(0, nl + 1);
        if (line.rfind("KILL ", 0) == 0) return line.substr(5);
        continue;
      }
      char chunk[4096];
      const ssize_t n = ::read(out, chunk, sizeof chunk);
      if (n <= 0) return "";
      buffer.append(chunk, static_cast<std::size_t>(n));
    }
  }
};

Child Spawn(const fs::path& dir, int from, int steps) {
  int pipeFds[2];
  EXPECT_EQ(::pipe(pipeFds), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::vector<std::string> env = {"QUINCE_KILL_DIR=" + dir.string(), "QUINCE_KILL_FROM=" + std::to_string(from),
                                  "QUINCE_KILL_STEPS=" + std::to_string(steps)};
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("QUINCE_KILL_", 0) != 0 && std::string(*e).rfind("GTEST_", 0) != 0) env.push_back(*e);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string self = fs::read_symlink("/proc/self/exe").string(), filter = "--gtest_filter=KillChild.Saves";
  char* argv[] = {self.data(), filter.data(), nullptr};
  Child c;
  EXPECT_EQ(posix_spawn(&c.pid, self.c_str(), &actions, nullptr, argv, envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  c.out = pipeFds[0];
  return c;
}

// What the parent knows was saved: every step the child said it finished.
struct Saved {
  int lastStep = 0;
  int gems = -1, bomb = -1;  // after the last finished step; -1 before the first
  std::vector<int> stars = std::vector<int>(kLevels + 1, 0), scores = std::vector<int>(kLevels + 1, 0);
  int highestWon = 0;
};

int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

void Record(Saved& saved, const std::string& done) {
  int s = 0, gems = 0, bomb = 0;
  ASSERT_EQ(std::sscanf(done.c_str(), "done %d %d %d", &s, &gems, &bomb), 3) << done;
  saved.lastStep = s;
  saved.gems = gems;
  saved.bomb = bomb;
  saved.stars[LevelOf(s)] = std::max(saved.stars[LevelOf(s)], StarsOf(s));
  saved.scores[LevelOf(s)] = std::max(saved.scores[LevelOf(s)], ScoreOf(s));
  saved.highestWon = std::max(saved.highestWon, LevelOf(s));
}

// After a start: nothing saved is lost, nothing went back, both stores agree, no leftovers.
void CheckStart(const Json& now, const Json& before, const Saved& saved) {
  ASSERT_TRUE(now.is_object());
  if (saved.gems >= 0) {
    // One unfinished step may have got its gem and bomb saved before the kill. That step is done
    // again by the next run, so its gem counts from what that run started with, which may already
    // hold an unreported step of the run before.
    const int gemsFrom = before.is_null() ? saved.gems : std::max(saved.gems, before["gems"].get<int>());
    const int bombFrom = before.is_null() ? saved.bomb : std::max(saved.bomb, before["bomb"].get<int>());
    EXPECT_GE(now["gems"].get<int>(), saved.gems);
    EXPECT_LE(now["gems"].get<int>(), gemsFrom + 1);
    EXPECT_GE(now["bomb"].get<int>(), saved.bomb);
    EXPECT_LE(now["bomb"].get<int>(), bombFrom + 1);
  }
  EXPECT_EQ(now["temps"], 0) << "temporary files left after start";
  int highestWon = 0;
  for (int n = 1; n <= kLevels; ++n) {
    const Json& st = now["stars"][n - 1];
    const Json& sc = now["scores"][n - 1];
    EXPECT_EQ(st[0], st[1]) << "level " << n << ": the record and the preferences disagree on stars";
    EXPECT_EQ(sc[0], sc[1]) << "level " << n << ": the record and the preferences disagree on the score";
    EXPECT_GE(st[0].get<int>(), saved.stars[n]) << "level " << n << ": saved stars lost";
    EXPECT_GE(sc[0].get<int>(), saved.scores[n]) << "level " << n << ": saved score lost";
    if (!before.is_null()) {
      EXPECT_GE(st[0].get<int>(), before["stars"][n - 1][0].get<int>()) << "level " << n << ": stars rolled back";
      EXPECT_GE(sc[0].get<int>(), before["scores"][n - 1][0].get<int>()) << "level " << n << ": score rolled back";
    }
    if (st[0].get<int>() > 0 || sc[0].get<int>() > 0) highestWon = n;
  }
  if (highestWon > 0) {
    EXPECT_GE(now["unlock"].get<int>(), std::min(highestWon + 1, kLevels)) << "next level locked";
  }
  if (!before.is_null()) {
    EXPECT_GE(now["gems"].get<int>(), before["gems"].get<int>()) << "gems rolled back";
  }
}

// Whatever moment the kill hit, every file there parses and nothing was moved aside as damaged.
void CheckFiles(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    EXPECT_EQ(name.find(".corrupt"), std::string::npos) << name;
    if (name == "myFile.txt") {
      std::string why;
      EXPECT_TRUE(GameData::FromJson(engine::ReadFile(e.path()).value_or(""), &why)) << why;
    } else if (name == "prefs.json") {
      const auto j = engine::ParseJson(engine::ReadFile(e.path()).value_or(""));
      EXPECT_TRUE(j && j->is_object()) << name;
    }
  }
}

TEST(KillTest, SavesSurviveKills) {
  if (std::getenv("QUINCE_KILL_DIR")) GTEST_SKIP();
  const int kills = EnvInt("QUINCE_KILLS", 40);
  std::mt19937 rng(static_cast<std::uint32_t>(EnvInt("QUINCE_KILL_SEED", 1)));
  std::string pattern = (fs::temp_directory_path() / "quince-kill-XXXXXX").string();
  ASSERT_TRUE(::mkdtemp(pattern.data()));
  const fs::path dir = pattern;

  Saved saved;
  Json before;
  int killedDuringSteps = 0;
  for (int kill = 0; kill < kills && !::testing::Test::HasFailure(); ++kill) {
    Child c = Spawn(dir, saved.lastStep + 1, 100000);
    const std::string start = c.NextLine();
    ASSERT_EQ(start.rfind("start ", 0), 0u) << "the game did not start: " << start;
    const auto now = engine::ParseJson(start.substr(6));
    ASSERT_TRUE(now);
    CheckStart(*now, before, saved);
    before = *now;

    // Some steps go through, then the kill lands somewhere in the saves of the next one.
    const int steps = static_cast<int>(rng() % 4);
    for (int i = 0; i < steps; ++i) Record(saved, c.NextLine());
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 6000));
    ::kill(c.pid, SIGKILL);
    for (std::string line; !(line = c.NextLine()).empty();) Record(saved, line);
    int status = 0;
    ::waitpid(c.pid, &status, 0);
    ::close(c.out);
    if (WIFSIGNALED(status)) ++killedDuringSteps;
    CheckFiles(dir);
  }

  // The last start, left alone.
  Child c = Spawn(dir, saved.lastStep + 1, 0);
  const std::string start = c.NextLine();
  ASSERT_EQ(start.rfind("start ", 0), 0u) << start;
  CheckStart(*engine::ParseJson(start.substr(6)), before, saved);
  int status = 0;
  ::waitpid(c.pid, &status, 0);
  ::close(c.out);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_GT(saved.lastStep, 0) << "no step was ever saved";
  std::printf("%d kills (%d during the steps), %d steps saved\n", kills, killedDuringSteps, saved.lastStep);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace quince::test
