/*
 * Checks the PlayerPrefs store against its file, prefs.json: what is written and when, what a
 * restart brings back, and what happens when a write fails or the file is damaged. A test either
 * sets values and looks at the file through OnDisk, or puts a file there by hand and calls Reload,
 * which stands in for a restart. The store, the data folder and the log are global, so the fixture
 * gives each test a new folder and restores the old one afterwards. Reload must come after the
 * folder or the file has been changed, and the log has to be cleared before errors are counted.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/temp_dir.h"
#include "platform/engine/Files.h"
#include "platform/engine/Json.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/SaveStatus.h"

using namespace engine;
using quince::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Each test gets its own data folder and starts as a fresh program would.
class PrefsTest : public ::testing::Test {
 protected:
  // The order matters: the folder is set before the store forgets its values, so the next read
  // comes from the new folder, and the log is cleared last so that it holds only this test's
  // lines.
  PrefsTest() : oldDataDir_(Paths::DataDir()) {
    Paths::SetDataDir(data.path());
    PlayerPrefs::Reload();
    Debug::Clear();
  }
  ~PrefsTest() override {
    Paths::SetDataDir(oldDataDir_);
    PlayerPrefs::Reload();
  }
  fs::path File() const { return data / "prefs.json"; }
  // A missing or unreadable file becomes a null value, which equals none of the objects the tests
  // expect.
  Json OnDisk() const { return ParseJson(ReadFile(File()).value_or("")).value_or(Json()); }
  // Joins the error lines only, so ordinary log lines do not upset a check that there were none.
  static std::string Errors() {
    std::string out;
    for (const auto& l : Debug::Lines())
      if (l.error) out += l.text + "\n";
    return out;
  }

  TempDir data;

 private:
  fs::path oldDataDir_;
};

}  // namespace

TEST_F(PrefsTest, ValuesSurviveARestartWithTheirTypes) {
  PlayerPrefs::SetInt("OpenLevel", 7);
  PlayerPrefs::SetInt("Negative", -42);
  PlayerPrefs::SetFloat("Volume", 0.1f);
  PlayerPrefs::SetString("Name", "Zoë \"the\" player");
  PlayerPrefs::SetString("Empty", "");
  PlayerPrefs::Reload();

  EXPECT_EQ(PlayerPrefs::GetInt("OpenLevel"), 7);
  EXPECT_EQ(PlayerPrefs::GetInt("Negative"), -42);
  // Compared exactly: the number in the file needs enough digits to give back the very same float.
  EXPECT_EQ(PlayerPrefs::GetFloat("Volume"), 0.1f);
  EXPECT_EQ(PlayerPrefs::GetString("Name"), "Zoë \"the\" player");
  EXPECT_TRUE(PlayerPrefs::HasKey("Empty"));
  // A stored empty string is a value, so the default is not used.
  EXPECT_EQ(PlayerPrefs::GetString("Empty", "default"), "");

  // A value read as another type gives the default; so does a missing key.
  EXPECT_EQ(PlayerPrefs::GetString("OpenLevel", "none"), "none");
  // There is no conversion between types, not even from a whole number to a float. Such a read is
  // no error either, as the empty log below shows.
  EXPECT_EQ(PlayerPrefs::GetFloat("OpenLevel", -1.0f), -1.0f);
  EXPECT_EQ(PlayerPrefs::GetInt("Name", 3), 3);
  EXPECT_EQ(PlayerPrefs::GetInt("Volume", 3), 3);
  EXPECT_EQ(PlayerPrefs::GetInt("Missing", 9), 9);
  EXPECT_EQ(Errors(), "");
}

TEST_F(PrefsTest, EverySetAndDeleteIsOnDiskAtOnce) {
  PlayerPrefs::SetInt("GetLifes", 2);
  EXPECT_EQ(OnDisk()["GetLifes"], 2);
  PlayerPrefs::SetInt("GetLifes", 3);
  PlayerPrefs::SetString("UdateTime", "0");
  // The whole file is compared, so a leftover old value or an extra key would show.
  EXPECT_EQ(OnDisk(), Json::parse(R"({"GetLifes": 3, "UdateTime": "0"})"));

  PlayerPrefs::DeleteKey("GetLifes");
  EXPECT_FALSE(PlayerPrefs::HasKey("GetLifes"));
  EXPECT_FALSE(OnDisk().contains("GetLifes"));
  PlayerPrefs::DeleteKey("NeverSet");  // harmless

  PlayerPrefs::DeleteAll();
  PlayerPrefs::Reload();
  EXPECT_FALSE(PlayerPrefs::HasKey("UdateTime"));
  // Deleting everything leaves a file that holds an empty object, not a missing file.
  EXPECT_EQ(OnDisk(), Json::object());
}

TEST_F(PrefsTest, AValueForTheNextWriteWaitsForIt) {
  PlayerPrefs::SetIntWithNextWrite("mystars", 4);
  EXPECT_EQ(PlayerPrefs::GetInt("mystars"), 4);
  // The value can be read at once, yet no file has been made for it; the next ordinary set writes
  // both together.
  EXPECT_FALSE(fs::exists(File()));
  PlayerPrefs::SetInt("GetLifes", 2);
  EXPECT_EQ(OnDisk(), Json::parse(R"({"mystars": 4, "GetLifes": 2})"));
}

TEST_F(PrefsTest, TornWriteKeepsTheLastGoodFile) {
  PlayerPrefs::SetInt("Level.001.StarsCount", 3);
  // The next write dies half-way, as in a crash: a partial temporary file is left beside the file.
  FailNextAtomicWriteForTesting(4);
  // This set fails to reach the disk, so the restart below has to find the 3 from before it.
  PlayerPrefs::SetInt("Level.001.StarsCount", 1);
  EXPECT_NE(Errors().find("could not save"), std::string::npos) << Errors();
  data.Put("prefs.json.tmp-0-0", "{\"Level.001.Sta");  // of no live process

  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("Level.001.StarsCount"), 3);
  // The leftovers are cleaned up on the next start.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(data.path())) names.push_back(e.path().filename().string());
  // The exact list proves both that the good file is still there and that no temporary file is.
  EXPECT_EQ(names, std::vector<std::string>{"prefs.json"});
}

TEST_F(PrefsTest, CorruptFileIsKeptAsideAndReported) {
  struct Case {
    const char* contents;
    const char* reason;
  };
  // A hundred thousand nested arrays could exhaust the stack of a parser that calls itself for
  // each level; it must be turned down with a message instead.
  const std::string deep = "{\"a\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
  // The length is given because a plain C string would end at the NUL. The first 16 bytes are a
  // complete object, then come the NUL and five bytes more, so a reader that stops at the NUL
  // would wrongly accept the file.
  const std::string nul("{\"OpenLevel\": 3}\0{\"x\": [", 22);
  const Case cases[] = {
      {"{\"OpenLevel\": 3,", "not valid JSON"},
      {"", "not valid JSON"},
      {deep.c_str(), "nested deeper than"},
      {"{\"OpenLevel\": 3} junk", "not valid JSON"},
      {"[1, 2]", "does not hold a JSON object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.contents);
    // Clears the copy kept by the case before, or this one would be kept under a numbered name.
    fs::remove(data / "prefs.json.corrupt");
    data.Put("prefs.json", c.contents);
    PlayerPrefs::Reload();
    // Clearing after Reload loses nothing: the file is read at the first use of the store, so its
    // errors are logged by the GetInt below.
    Debug::Clear();

    // Nothing is salvaged from a damaged file, even where a 3 for this key can still be made out.
    EXPECT_EQ(PlayerPrefs::GetInt("OpenLevel", -1), -1);
    const std::string errors = Errors();
    EXPECT_NE(errors.find(File().string()), std::string::npos) << errors;
    EXPECT_NE(errors.find(c.reason), std::string::npos) << errors;
    EXPECT_EQ(ReadFile(data / "prefs.json.corrupt"), c.contents);

    // The store works again from empty.
    PlayerPrefs::SetInt("OpenLevel", 1);
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("OpenLevel"), 1);
  }
  // A NUL byte ends no file early: what follows it is damage too.
  fs::remove(data / "prefs.json.corrupt");
  data.Put("prefs.json", nul);
  PlayerPrefs::Reload();
  EXPECT_FALSE(PlayerPrefs::HasKey("OpenLevel"));
  EXPECT_NE(Errors().find("NUL byte"), std::string::npos) << Errors();
  PlayerPrefs::SetInt("OpenLevel", 1);
  // The copy is compared byte for byte, NUL included, after a new save has already replaced
  // prefs.json.
  EXPECT_EQ(ReadFile(data / "prefs.json.corrupt"), nul);

  // A later bad file does not overwrite an earlier kept copy.
  data.Put("prefs.json", "second bad file");
  PlayerPrefs::Reload();
  EXPECT_FALSE(PlayerPrefs::HasKey("OpenLevel"));
  EXPECT_EQ(ReadFile(data / "prefs.json.corrupt"), nul);
  EXPECT_EQ(ReadFile(data / "prefs.json.corrupt.1"), "second bad file");
}

// A key given twice is told; junk far longer than any key of the game is dropped, not written
// again at every save.
TEST_F(PrefsTest, ADuplicateKeyIsToldAndOverlongJunkIsDropped) {
  // One entry has an overlong name and the other an overlong value, as either is reason enough to
  // drop it.
  const std::string junkName(300, 'k'), junkValue(70 * 1024, 'v');
  data.Put("prefs.json", "{\"OpenLevel\": 3, \"OpenLevel\": 4, \"" + junkName + "\": 1, \"Junk\": \"" + junkValue +
                             "\", \"UnlockLevel\": 5}");
  PlayerPrefs::Reload();
  // Of two equal keys the later one counts.
  EXPECT_EQ(PlayerPrefs::GetInt("OpenLevel"), 4);
  EXPECT_EQ(PlayerPrefs::GetInt("UnlockLevel"), 5);
  EXPECT_FALSE(PlayerPrefs::HasKey(junkName));
  EXPECT_FALSE(PlayerPrefs::HasKey("Junk"));
  const std::string errors = Errors();
  EXPECT_NE(errors.find("\"OpenLevel\" twice"), std::string::npos) << errors;
  EXPECT_NE(errors.find("\"Junk\" is dropped"), std::string::npos) << errors;
  // The messages must not quote the junk in full, or the 70 KiB value would end up in the log.
  EXPECT_LT(errors.size(), 1000u);
  PlayerPrefs::SetInt("OpenLevel", 6);
  // After the next save the file is small again, so the junk is gone from disk as well as from
  // memory.
  EXPECT_LT(ReadFile(File())->size(), 200u);
}

TEST_F(PrefsTest, EntriesItCannotReadAreKeptWhenItWrites) {
  data.Put("prefs.json", R"({"future": {"kind": "list", "items": [1, 2]}, "big": 99999999999})");
  PlayerPrefs::Reload();
  EXPECT_TRUE(PlayerPrefs::HasKey("future"));
  // A number that does not fit gives the default and is not cut down to some other int.
  EXPECT_EQ(PlayerPrefs::GetInt("big", -1), -1);  // beyond an int
  // A set writes the whole store, so entries the game cannot use have to be carried along or they
  // would be lost here.
  PlayerPrefs::SetInt("OpenLevel", 2);
  const Json disk = OnDisk();
  EXPECT_EQ(disk["future"]["items"], Json::parse("[1, 2]"));
  EXPECT_EQ(disk["big"], 99999999999LL);
}

TEST_F(PrefsTest, NonFiniteFloatIsRefused) {
  PlayerPrefs::SetFloat("Speed", 2.0f);
  // JSON has no way to write NaN or infinity. The set is refused as a whole: an existing key keeps
  // its old value and a new key is not made.
  PlayerPrefs::SetFloat("Speed", std::nanf(""));
  PlayerPrefs::SetFloat("Other", INFINITY);
  EXPECT_NE(Errors().find("not a finite number"), std::string::npos);
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetFloat("Speed"), 2.0f);
  EXPECT_FALSE(PlayerPrefs::HasKey("Other"));
}

TEST_F(PrefsTest, FollowsTheDataFolder) {
  PlayerPrefs::SetInt("OpenLevel", 5);
  TempDir other;
  Paths::SetDataDir(other.path());
  // No Reload is called here: the store itself has to notice that the folder changed, and must not
  // carry values from one folder into the other.
  EXPECT_FALSE(PlayerPrefs::HasKey("OpenLevel"));
  PlayerPrefs::SetInt("OpenLevel", 9);
  Paths::SetDataDir(data.path());
  EXPECT_EQ(PlayerPrefs::GetInt("OpenLevel"), 5);
  EXPECT_EQ(ReadFile(other / "prefs.json").has_value(), true);
}

TEST_F(PrefsTest, AFailedSaveIsMadeGoodByTheNextChangeAndReportedOnce) {
  // The save status is global too, so failures from earlier tests are forgotten first.
  SaveStatus::ResetForTesting();
  PlayerPrefs::SetInt("OpenLevel", 3);
  FailNextAtomicWriteForTesting(0);
  PlayerPrefs::SetInt("UnlockLevel", 4);
  EXPECT_TRUE(SaveStatus::Failing());
  EXPECT_TRUE(SaveStatus::TakeNotice());
  EXPECT_FALSE(SaveStatus::TakeNotice());  // once per run of failures
  // The failed value is not on disk, but the store still holds it, which is why the next write can
  // bring it along.
  EXPECT_FALSE(OnDisk().contains("UnlockLevel"));
  // Setting a key to the value it has writes the whole store again.
  PlayerPrefs::SetInt("OpenLevel", 3);
  EXPECT_EQ(OnDisk()["UnlockLevel"], 4);
  // One write that succeeds ends the run of failures.
  EXPECT_FALSE(SaveStatus::Failing());
}

TEST_F(PrefsTest, ABatchIsOneWrite) {
  PlayerPrefs::SetInt("OpenLevel", 1);
  {
    // While a batch lives, sets change the store in memory and the file waits. Batches nest, and
    // only the end of the outermost one writes.
    PlayerPrefs::Batch batch;
    PlayerPrefs::SetInt("OpenLevel", 2);
    PlayerPrefs::SetInt("UnlockLevel", 2);
    {
      PlayerPrefs::Batch inner;
      PlayerPrefs::SetInt("Level.001.StarsCount", 3);
    }
    // The inner batch has ended by now, and the file still holds only what was there before the
    // outer one began.
    EXPECT_EQ(OnDisk(), Json::parse(R"({"OpenLevel": 1})"));
    EXPECT_EQ(PlayerPrefs::GetInt("UnlockLevel"), 2);
  }
  // The outer batch ended with its block, so all three values are on disk together. A crash in
  // between would have left the old file whole, not a mix of old and new.
  EXPECT_EQ(OnDisk(), Json::parse(R"({"OpenLevel": 2, "UnlockLevel": 2, "Level.001.StarsCount": 3})"));
}
