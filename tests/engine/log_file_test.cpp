// The log file a player attaches to a bug report: every line, owner-only, rotated by size.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "engine/temp_dir.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/LogFile.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The open log file is global, so it is closed after each test, or later log lines would still go
// to a file in this test's folder.
class LogFileTest : public ::testing::Test {
 protected:
  ~LogFileTest() override { LogFile::Close(); }
  // A missing file gives a text that none of the searches match, so the check fails instead of
  // reading an empty optional.
  std::string Text(const std::string& name) { return ReadFile(dir / name).value_or("(none)"); }
  quince::test::TempDir dir;
};

TEST_F(LogFileTest, EveryLineIsKeptOwnerOnlyAndOldFilesRotateOut) {
  ASSERT_TRUE(LogFile::Open(dir / "quince.log", 400));
  Debug::SetEcho(false);
  Debug::Log("first start");
  Debug::LogError("a save failed");
  // Read while the log is still open: a line has to reach the file at once, not when it is closed.
  EXPECT_NE(Text("quince.log").find("first start\n"), std::string::npos);
  EXPECT_NE(Text("quince.log").find(" error: a save failed\n"), std::string::npos);
  struct stat st{};
  ASSERT_EQ(::stat((dir / "quince.log").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // The lines alone come to at least 1110 bytes against a limit of 400, so the file rotates more
  // than once and the first lines leave the current one.
  for (int i = 0; i < 40; ++i) Debug::Log("line " + std::to_string(i) + std::string(20, '.'));
  EXPECT_LE(fs::file_size(dir / "quince.log"), 400u);
  EXPECT_NE(Text("quince.log").find("line 39"), std::string::npos);
  EXPECT_NE(Text("quince.log.1").find("line "), std::string::npos);
  EXPECT_TRUE(fs::exists(dir / "quince.log.2"));
  EXPECT_FALSE(fs::exists(dir / "quince.log.3")) << "at most two earlier files";
  EXPECT_EQ(Text("quince.log").find("first start"), std::string::npos);
  for (const char* name : {"quince.log.1", "quince.log.2"}) {
    // The mode is checked again on the rotated files, since the log of an earlier run is as
    // private as the current one.
    ASSERT_EQ(::stat((dir / name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
  }
  Debug::Clear();
}

TEST_F(LogFileTest, AnEarlierFileIsAppendedToAndALinkIsRefused) {
  dir.Put("quince.log", "from the last run\n");
  // Set readable by others first, to show that opening an existing file narrows its mode and does
  // not only apply to new ones.
  fs::permissions(dir / "quince.log", fs::perms(0644));
  ASSERT_TRUE(LogFile::Open(dir / "quince.log"));
  Debug::Log("this run");
  // A search from the end that may only match at position 0 asks whether the text starts with this
  // line, so the old content is still in front.
  EXPECT_EQ(Text("quince.log").rfind("from the last run\n", 0), 0u);
  EXPECT_NE(Text("quince.log").find("this run"), std::string::npos);
  EXPECT_EQ(fs::status(dir / "quince.log").permissions(), fs::perms(0600));
  LogFile::Close();

  dir.Put("elsewhere.txt", "not a log");
  // Following the link would append log lines to whatever file it points at; the open must fail
  // and name the link.
  fs::create_symlink(dir / "elsewhere.txt", dir / "linked.log");
  std::string error;
  EXPECT_FALSE(LogFile::Open(dir / "linked.log", LogFile::kDefaultMaxBytes, &error));
  EXPECT_NE(error.find("linked.log"), std::string::npos);
  // After the refused open there is no log file, so this line must not turn up in the link's
  // target.
  Debug::Log("goes nowhere");
  EXPECT_EQ(Text("elsewhere.txt"), "not a log");
  Debug::Clear();
}

}  // namespace
