// Two `quince sim` runs, each on a data folder of its own (two devices), against one quince-server:
// they share one account's progress and each sees the other's scores on the level's leaderboard.
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "platform/engine/Files.h"
#include "tests/server/ServerFixture.h"
#include "tests/server/ServerProcess.h"

namespace {
using engine::Json;
using quince::test::ServerProcess;
using quince::test::Store;

struct Folder {
  Folder() {
    char tmpl[] = "/tmp/quince-sims-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

enum class Account { SignUp, SignIn, Kept };

// From the start screen: signs up or in (or keeps the sign-in of the last run), opens the map and
// `level`'s popup; with `win`, plays it and wins it with the developer key, else opens the popup's
// leaderboard.
Json Scenario(Account account, int level, bool win) {
  Json a = Json::array();
  if (account != Account::Kept) a.push_back({{"press", "Canvas/Buttons/Account"}});
  if (account == Account::SignUp) {
    a.push_back({{"press", "CanvasGlobal/Account/Frame/LoginPanel/CreateAccount"}});
    a.push_back({{"type", {"signupEmail", "ada@example.com"}}});
    a.push_back({{"type", {"signupPassword", "correct horse"}}});
    a.push_back({{"type", {"signupCPassword", "correct horse"}}});
    a.push_back({{"type", {"signupUserName", "Ada"}}});
    a.push_back({{"press", "CanvasGlobal/Account/Frame/SignupPanel/SignUp"}});
    a.push_back({{"press", "CanvasGlobal/Account/NotificationPanel/Box/OK"}});
  } else if (account == Account::SignIn) {
    a.push_back({{"type", {"loginEmail", "ada@example.com"}}});
    a.push_back({{"type", {"loginPassword", "correct horse"}}});
    a.push_back({{"press", "CanvasGlobal/Account/Frame/LoginPanel/SignIn"}});
  }
  if (account != Account::Kept) a.push_back({{"press", "CanvasGlobal/Account/Frame/Close"}});
  a.push_back({{"press", "Canvas/PlayHolder/Play"}});
  a.push_back({{"tapNode", level}});
  if (win) {
    a.push_back({{"press", "CanvasGlobal/MenuPlay/Image/Play"}});
    a.push_back({{"key", "W"}});
    a.push_back({{"settle", true}});
  } else {
    a.push_back({{"press", "CanvasGlobal/MenuPlay/Image/Scores/Friends"}});
    a.push_back({{"wait", 1}});
  }
  // From the start screen a run has a network only with the ads: none fill, so none is in the way.
  return Json{{"start", "launch"}, {"seed", 7}, {"ads", {{"network", true}, {"latency", 0}, {"fill", 0}}}, {"actions", a}};
}

struct Sim {
  int status = -1;
  Json result;
  std::string err;
};

Sim RunSim(const std::filesystem::path& work, const std::string& name, const Json& scenario, int port,
           const std::filesystem::path& data) {
  const auto file = work / (name + ".json"), out = work / (name + ".out"), err = work / (name + ".err");
  EXPECT_TRUE(engine::WriteFileAtomic(file, scenario.dump()));
  // Every path is of mkdtemp's making: no quoting needed beyond the single quotes.
  const std::string cmd = std::string("'") + QUINCE_BIN + "' --server http://127.0.0.1:" + std::to_string(port) +
                          " sim '" + file.string() + "' --data '" + data.string() + "' > '" + out.string() + "' 2> '" +
                          err.string() + "'";
  Sim s;
  const int rc = std::system(cmd.c_str());
  s.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  s.err = engine::ReadFile(err).value_or("");
  if (auto j = engine::ParseJson(engine::ReadFile(out).value_or(""))) s.result = std::move(*j);
  return s;
}

bool Has(const Json& list, int level) {
  for (const Json& v : list)
    if (v == level) return true;
  return false;
}

// The texts the level popup's leaderboard shows, joined.
std::string BoardTexts(const Json& result) {
  std::string all;
  if (!result.contains("labels")) return all;
  for (auto it = result["labels"].begin(); it != result["labels"].end(); ++it)
    if (it.key().rfind("CanvasGlobal/Leadboard/", 0) == 0 && it->is_string()) all += it->get<std::string>() + "\n";
  return all;
}

class TwoSims : public ::testing::TestWithParam<Store> {};

TEST_P(TwoSims, ShareOneAccountsProgressAndSeeEachOthersScores) {
  Folder f;
  std::vector<std::string> args{"--data", (f.path / "server").string(), "--insecure-fast-hash"};
  if (GetParam() == Store::Postgres) args.insert(args.end(), {"--postgres", quince::test::PgCluster::Shared().NewDatabase()});
  ServerProcess server(args, (f.path / "server.log").string());
  const auto phone = f.path / "phone", tablet = f.path / "tablet";

  // The phone signs up and wins level 1.
  Sim first = RunSim(f.path, "phone-1", Scenario(Account::SignUp, 1, true), server.port(), phone);
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_EQ(first.result.value("state", ""), "Win") << first.result.dump().substr(0, 2000);
  const int phoneScore = first.result["score"];
  // Another player, on no device of this test, holds the best of level 1: only the server knows it.
  quince::test::ApiClient api(server.port());
  const quince::test::Player bea = quince::test::SignUp(api, "bea@example.com");
  api.Call("PATCH", "/v1/me", {{"displayName", "Bea"}}, bea.access);
  ASSERT_EQ(api.Call("POST", "/v1/levels/1/scores", {{"score", 99999}}, bea.access).status, 200);

  // The tablet signs in: level 2 is open there, and it wins it.
  Sim second = RunSim(f.path, "tablet-1", Scenario(Account::SignIn, 2, true), server.port(), tablet);
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_TRUE(Has(second.result["map"]["open"], 2)) << second.result["map"].dump();
  EXPECT_EQ(second.result.value("state", ""), "Win") << "level 2 was open on the tablet";
  const int tabletScore = second.result["score"];

  // The phone, signed in still, sees the tablet's level 2 open and its score on that popup ...
  Sim third = RunSim(f.path, "phone-2", Scenario(Account::Kept, 2, false), server.port(), phone);
  ASSERT_EQ(third.status, 0) << third.err;
  EXPECT_TRUE(Has(third.result["map"]["open"], 3)) << third.result["map"].dump();
  EXPECT_NE(BoardTexts(third.result).find(std::to_string(tabletScore)), std::string::npos) << BoardTexts(third.result);
  // ... and the tablet the phone's on level 1's.
  Sim fourth = RunSim(f.path, "tablet-2", Scenario(Account::Kept, 1, false), server.port(), tablet);
  ASSERT_EQ(fourth.status, 0) << fourth.err;
  const std::string board = BoardTexts(fourth.result);
  EXPECT_NE(board.find(std::to_string(phoneScore)), std::string::npos) << board;
  EXPECT_NE(board.find("Bea\n99999"), std::string::npos) << "everyone's best, from the server:\n" << board;
}

INSTANTIATE_TEST_SUITE_P(Stores, TwoSims, ::testing::Values(Store::Sqlite, Store::Postgres), quince::test::StoreName);

}  // namespace
