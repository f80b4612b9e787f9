/*
 * Covers the path that saved data takes to disk and back: atomic file writes, JSON parsing and
 * dumping, shortened excerpts of text, and the private folder the data lives in. The tests work on
 * real files in a temporary folder and look at what is left there afterwards, including stray
 * temporaries, inode numbers and permission bits. Failures are expected to leave the old contents
 * intact and to explain themselves through the error string.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "engine/temp_dir.h"
#include "platform/engine/Excerpt.h"
#include "platform/engine/Files.h"
#include "platform/engine/Json.h"
#include "platform/engine/Paths.h"

using namespace engine;
using quince::test::TempDir;
namespace fs = std::filesystem;

namespace {
// Sorted because directory iteration has no fixed order, while the tests compare whole lists and
// use indexes.
std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}
}  // namespace

TEST(Files, AtomicWriteCreatesFolderReplacesAndLeavesNoTemporary) {
  TempDir dir;
  const fs::path file = dir / "a/b/save.bin";
  // The explicit length keeps the NUL in the middle; without it the string would end after "one".
  const std::string bytes("one\0two\n", 8);
  std::string error;
  ASSERT_TRUE(WriteFileAtomic(file, bytes, &error)) << error;
  EXPECT_EQ(ReadFile(file), bytes);
  ASSERT_TRUE(WriteFileAtomic(file, "second"));
  EXPECT_EQ(ReadFile(file), "second");
  EXPECT_EQ(Names(dir / "a/b"), std::vector<std::string>{"save.bin"});
}

TEST(Files, AWriteThatChangesNothingLeavesTheFileAloneUnlessOthersCanReadIt) {
  TempDir dir;
  const fs::path file = dir / "save.txt";
  ASSERT_TRUE(WriteFileAtomic(file, "same"));
  struct stat before {};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);
  ASSERT_TRUE(WriteFileAtomic(file, "same"));
  struct stat after {};
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  // Replacing a file through a rename gives it a new inode, so an equal number shows that the
  // second write left the file in place.
  EXPECT_EQ(after.st_ino, before.st_ino) << "not replaced";

  // Same contents again, but now group and others may read the file. The write must not take its
  // shortcut here, since the extra bits have to go.
  fs::permissions(file, fs::perms::group_read | fs::perms::others_read, fs::perm_options::add);
  ASSERT_TRUE(WriteFileAtomic(file, "same"));
  EXPECT_EQ(fs::status(file).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
  EXPECT_EQ(ReadFile(file), "same");
}

// A missing file or a folder gives nullopt, while an empty file gives an empty string, so callers
// can tell "no file" from "no contents".
TEST(Files, ReadGivesNothingForMissingOrNonFiles) {
  TempDir dir;
  EXPECT_EQ(ReadFile(dir / "missing"), std::nullopt);
  EXPECT_EQ(ReadFile(dir.path()), std::nullopt);
  dir.Put("empty", "");
  EXPECT_EQ(ReadFile(dir / "empty"), "");
}

TEST(Files, FailedWriteKeepsTheTargetAndSaysWhy) {
  TempDir dir;
  dir.Put("blocker", "a file where a folder should be");
  std::string error;
  // The parent path is a regular file, so the folder can't be created; the message has to name the
  // culprit.
  EXPECT_FALSE(WriteFileAtomic(dir / "blocker/save.json", "x", &error));
  EXPECT_NE(error.find("blocker"), std::string::npos) << error;

  // A folder in the way of the target: not replaced, nothing left behind.
  fs::create_directories(dir / "taken/inside");
  error.clear();
  EXPECT_FALSE(WriteFileAtomic(dir / "taken", "x", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(fs::is_directory(dir / "taken/inside"));
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"blocker", "taken"}));
}

TEST(Files, InterruptedWriteLeavesTheOldContents) {
  TempDir dir;
  const fs::path file = dir / "save.json";
  ASSERT_TRUE(WriteFileAtomic(file, "old contents"));
  // Makes the next write stop after 3 bytes, which is why the leftover file below holds just
  // "new".
  FailNextAtomicWriteForTesting(3);
  std::string error;
  EXPECT_FALSE(WriteFileAtomic(file, "new contents", &error));
  EXPECT_EQ(ReadFile(file), "old contents");
  // The partial temporary file is what a crash leaves behind.
  const auto names = Names(dir.path());
  // The target sorts before its temporary, so names[1] is the partial file.
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[1].rfind(AtomicTempPrefix(file), 0), 0u) << names[1];
  EXPECT_EQ(ReadFile(dir / names[1]), "new");
  // The failure is one-shot.
  EXPECT_TRUE(WriteFileAtomic(file, "new contents"));
  EXPECT_EQ(ReadFile(file), "new contents");
}

// The double comma is on the third line of the text, and the message must say so without the JSON
// library's own prefix. Keys come out in the order they were inserted, not sorted, with the added
// "b" last.
TEST(Json, ParseErrorsGivePositionAndOrderIsKept) {
  std::string error;
  EXPECT_FALSE(ParseJson("{\n  \"a\": 1,\n  \"b\": [1,, 2]\n}", &error));
  EXPECT_NE(error.find("line 3"), std::string::npos) << error;
  EXPECT_EQ(error.find("[json.exception"), std::string::npos) << error;
  EXPECT_FALSE(ParseJson("", &error));

  auto j = ParseJson(R"({"z": 1, "a": [true, null], "m": "x"})");
  ASSERT_TRUE(j);
  (*j)["b"] = 2.5;
  EXPECT_EQ(DumpCompact(*j), R"({"z":1,"a":[true,null],"m":"x","b":2.5})");
}

TEST(Json, RefusesDeepNestingAndTrailingBytes) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // Exactly as deep as allowed. The next case wraps it in one more pair of brackets and must fail;
  // brackets inside a string, even after an escaped quote, don't count towards the depth.
  const std::string limit = std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']');
  struct Case {
    std::string text;
    const char* reason;  // nullptr: accepted
  } cases[] = {
      {limit, nullptr},
      {"[" + limit + "]", "nested deeper than 64"},
      {"{\"UName\": " + deep + "}", "nested deeper than 64"},
      {R"({"a": "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\"]"})", nullptr},
      {std::string("{\"a\": 1}\0junk", 12), "NUL byte"},
      {std::string("{\"a\": 1}\0", 9), "NUL byte"},
      {"{\"a\": 1} {\"b\": 2}", "expected end of input"},
      {"{\"a\": 1}\n\t ", nullptr},
  };
  // The texts with a NUL are built with explicit lengths, so the parser does see the byte after
  // the valid 8-byte object and can't stop there in silence.
  for (const Case& c : cases) {
    std::string error;
    const auto j = ParseJson(c.text, &error);
    if (!c.reason) {
      EXPECT_TRUE(j) << c.text.substr(0, 40) << ": " << error;
    } else {
      EXPECT_FALSE(j) << c.text.substr(0, 40);
      EXPECT_NE(error.find(c.reason), std::string::npos) << error;
      EXPECT_NE(error.find("line 1, column"), std::string::npos) << error;
    }
  }
}

// Control bytes become visible escapes, so text from a file can't break a log line or drive a
// terminal; the quote stays as it is. Cut values end with their full size in bytes: 1 << 20 is
// 1048576.
TEST(Excerpt, CutsLongValuesAndEscapesControlBytes) {
  EXPECT_EQ(Excerpt("plain"), "plain");
  EXPECT_EQ(Excerpt("a\nb\t\"\x01\x1b[2J\x7f"), "a\\nb\\t\"\\x01\\x1b[2J\\x7f");
  const std::string mb(1 << 20, 'x');
  EXPECT_EQ(Excerpt(mb, 4), "xxxx\u2026 (1048576 bytes)");
  // é takes two bytes, so a limit of 3 would split it; the cut moves back to 2.
  EXPECT_EQ(Excerpt("ab\u00e9", 3), "ab\u2026 (4 bytes)");  // not cut inside the two bytes of é
}

TEST(Json, DumpSurvivesInvalidUtf8) {
  // The byte 0xff never occurs in valid UTF-8, and the JSON library throws on it by default. The
  // literal is split because "b" is a hex digit and would join the escape.
  Json j = {{"name", std::string("bad\xff" "byte")}};
  std::string out;
  ASSERT_NO_THROW(out = DumpCompact(j));
  EXPECT_TRUE(ParseJson(out)) << out;
}

// The write creates both folders on the way, and each level must be closed to other users, not
// just the innermost.
TEST(DataFolder, FilesAndNewFoldersAreTheOwnersOnly) {
  TempDir dir;
  const fs::path file = dir / "a" / "b" / "save.json";
  ASSERT_TRUE(WriteFileAtomic(file, "{}"));
  auto mode = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::mask; };
  EXPECT_EQ(mode(file), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(mode(dir / "a"), fs::perms::owner_all);
  EXPECT_EQ(mode(dir / "a" / "b"), fs::perms::owner_all);
}

TEST(DataFolder, TheTemporaryFallbackIsAPrivateFolderOfOurs) {
  TempDir tmp;
  const fs::path mine = tmp / ("quince-data-" + std::to_string(::getuid()));
  auto mode = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::mask; };
  std::string error;

  ASSERT_EQ(Paths::PrivateDataDirIn(tmp.path(), &error), mine) << error;  // made
  EXPECT_EQ(mode(mine), fs::perms::owner_all);
  // Opened to everyone on purpose: a folder that already exists and is ours is accepted, but its
  // mode is set back first.
  fs::permissions(mine, fs::perms::all);
  ASSERT_EQ(Paths::PrivateDataDirIn(tmp.path(), &error), mine) << error;  // ours, made private again
  EXPECT_EQ(mode(mine), fs::perms::owner_all);

  // Put there by someone else: a link to elsewhere, or a folder of another user.
  fs::remove(mine);
  fs::create_directory(tmp / "elsewhere");
  // The link points to a folder we own, and it must still be refused: what counts is the entry
  // itself, not its target.
  fs::create_directory_symlink(tmp / "elsewhere", mine);
  EXPECT_FALSE(Paths::PrivateDataDirIn(tmp.path(), &error));
  EXPECT_NE(error.find("--data-dir"), std::string::npos) << error;
  // Only root can give a folder to another user, so this part is skipped in ordinary runs.
  if (::getuid() == 0) {
    fs::remove(mine);
    fs::create_directory(mine);
    ASSERT_EQ(::chown(mine.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(Paths::PrivateDataDirIn(tmp.path(), &error));
  }
}
