// Every file and folder a scenario leaves in its data folder is the player's only, whatever the
// umask: the databases (names, e-mails, password hashes), the outbox, the saves, the logs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "platform/engine/Paths.h"
#include "sim/ScenarioRunner.h"
#include "support/EngineTest.h"

namespace quince::test {
namespace {
namespace fs = std::filesystem;

class OwnerOnlyTest : public EngineTest {
 protected:
  OwnerOnlyTest() : saved_(::umask(022)) {}
  ~OwnerOnlyTest() override { ::umask(saved_); }

  // Runs the scenario; returns "name mode" of what others may read, and adds every name to `seen`.
  std::vector<std::string> Open(const std::string& text) {
    std::string error;
    const auto s = ParseScenario(text, "s.json", error);
    EXPECT_TRUE(s) << error;
    if (!s) return {};
    std::vector<std::string> open;
    const ScenarioOutcome out = RunScenario(*s, [&] {
      const fs::path dir = engine::Paths::DataDir();
      std::error_code ec;
      for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
           it.increment(ec)) {
        const std::string name = fs::relative(it->path(), dir).string();
        seen.insert(name);
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) == 0 && (st.st_mode & 077))
          open.push_back(name + " " + std::to_string(st.st_mode & 0777));
      }
    });
    EXPECT_EQ(out.status, 0) << out.error;
    return open;
  }

  std::set<std::string> seen;

 private:
  mode_t saved_;
};

TEST_F(OwnerOnlyTest, EveryFileAScenarioLeavesIsTheOwnersOnly) {
  const std::string account = R"({"start": "menu", "seed": 7, "saving": true, "actions": [
    {"press": "Canvas/Buttons/Account"},
    {"press": "CanvasGlobal/Account/Frame/LoginPanel/CreateAccount"},
    {"type": ["signupEmail", "ada@example.com"]},
    {"type": ["signupPassword", "correct horse"]},
    {"type": ["signupCPassword", "correct horse"]},
    {"type": ["signupUserName", "Ada"]},
    {"press": "CanvasGlobal/Account/Frame/SignupPanel/SignUp"},
    {"press": "CanvasGlobal/Account/NotificationPanel/Box/OK"},
    {"press": "CanvasGlobal/Account/Frame/ProfilePanel/SignOut"},
    {"press": "CanvasGlobal/Account/Frame/LoginPanel/Forgot"},
    {"type": ["forgetPassEmail", "ada@example.com"]},
    {"press": "CanvasGlobal/Account/Frame/ForgetPasswordPanel/Send"},
    {"wait": 1}, {"restart": 60}]})";
  EXPECT_EQ(Open(account), std::vector<std::string>{});
  EXPECT_EQ(Open(R"({"level": 5, "seed": 21, "saving": true, "actions": [{"key": "W"}, {"settle": true}, {"restart": 5}]})"),
            std::vector<std::string>{});
  // The scenarios reach the files that matter.
  for (const char* name : {"game-server.sqlite3", "cloud-queue", "outbox", "myFile.txt", "prefs.json"})
    EXPECT_TRUE(seen.count(name)) << name << " was not made";
}

}  // namespace
}  // namespace quince::test
