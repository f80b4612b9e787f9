// What survives at start: damaged or edited saves, a save cut short between the record and the
// preference store, and saves that fail.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/engine/Files.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/SaveStatus.h"
#include "sdk/CloudTestSupport.h"
#include "services/RecordStore.h"

namespace quince::test {
namespace {
using engine::PlayerPrefs;
namespace fs = std::filesystem;

class SavedProgressTest : public CloudTest {
 protected:
  SavedProgressTest() {
    PlayerPrefs::Reload();
    engine::SaveStatus::ResetForTesting();
  }
  ~SavedProgressTest() override { PlayerPrefs::Reload(); }

  // A new holder, as a new process makes it; the last one made stays in `holder`.
  RecordStore* Start() {
    PlayerPrefs::Reload();  // as a new process would
    holder = engine::GameObject::Create("FirebaseDB")->AddComponent<RecordStore>();
    return holder;
  }
  RecordStore* holder = nullptr;
  void WriteLocal(const std::string& text) { ASSERT_TRUE(engine::WriteFileAtomic(dataDir / "myFile.txt", text)); }
  static GameData Default() {
    RecordStore unattached;
    return unattached.data;
  }
  static int Stars(const GameData& d, int level) {
    for (const auto& s : d.ULevelStars)
      if (s.levelNo == level) return s.stars;
    return -1;
  }
  static int Score(const GameData& d, int level) {
    for (const auto& s : d.Uscore)
      if (s.level == level) return s.score;
    return -1;
  }
  static std::size_t LongestErrorLine() {
    std::size_t longest = 0;
    for (const auto& l : engine::Debug::Lines())
      if (l.error) longest = std::max(longest, l.text.size());
    return longest;
  }
};

TEST_F(SavedProgressTest, ValuesOutOfRangeAreClampedWithAShortWord) {
  GameData saved = Default();
  saved.ULaunched = "1";
  saved.ULives = "999";
  saved.UGems = "-100";
  saved.UMusic = "7";
  saved.UOpenedLevelTest = "999";
  saved.URestLifeTimer = "nan";
  saved.ULevelStars[0].stars = 99;
  saved.ULevelStars.push_back({500, 3});
  saved.ULevelStars.push_back({2, 2});  // level 2 listed twice
  saved.ULevelStars.erase(saved.ULevelStars.begin() + 50);  // level 51 missing
  saved.Uscore[3].score = -3;
  saved.UBoosters[2].quantity = -2;
  saved.UImageURL = std::string(1 << 20, 'x');  // not checked, but echoed nowhere either
  WriteLocal(saved.ToJson());

  const GameData& d = Start()->data;
  EXPECT_EQ(d.ULives, "5");
  EXPECT_EQ(d.UGems, "0");
  EXPECT_EQ(d.UMusic, "1");
  EXPECT_EQ(d.UOpenedLevelTest, "0");
  EXPECT_EQ(d.URestLifeTimer, "0");
  EXPECT_EQ(Stars(d, 1), 3);
  EXPECT_EQ(Stars(d, 2), 2);
  EXPECT_EQ(Stars(d, 51), 0);
  EXPECT_EQ(Stars(d, 500), -1);
  EXPECT_EQ(d.ULevelStars.size(), 100u);
  EXPECT_EQ(Score(d, 4), 0);
  EXPECT_EQ(d.UBoosters[2].quantity, 0);
  EXPECT_TRUE(LogContains("The record's ULifes \"999\" is above 5; using 5."));
  EXPECT_TRUE(LogContains("The record's UGems \"-100\" is below 0; using 0."));
  EXPECT_TRUE(LogContains("ULevelStars[0] stars \"99\" is above 3; using 3."));

  // A huge bad value is quoted as a short excerpt, its control bytes escaped.
  engine::Debug::Clear();
  engine::Destroy(holder->gameObject());
  StepFrames(1);
  saved = Default();
  saved.ULives = "\x1b[2J" + std::string(1 << 20, '9');
  WriteLocal(saved.ToJson());
  Start();
  EXPECT_TRUE(LogContains("ULifes \"\\x1b[2J999"));
  EXPECT_LT(LongestErrorLine(), 200u);
}

// One bad field costs that field, not the record: the rest of the player's progress is kept.
TEST_F(SavedProgressTest, ABadFieldGetsItsDefaultAndTheRestIsKept) {
  GameData saved = Default();
  saved.ULaunched = "1";
  saved.ULives = "3";
  saved.ULevelStars[4].stars = 2;
  saved.UBoosters[1].quantity = 9;
  saved.UBoosters[2].quantity = 4;
  std::string text = saved.ToJson();
  auto replace = [&text](const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  };
  replace("\"UGems\":\"" + saved.UGems + "\"", "\"UGems\":777");
  replace("{\"type\":2,\"quantity\":4}", "{\"type\":2,\"quantity\":1e20}");
  replace("\"URewardLimit\":\"0\"", "\"URewardLimit\":\"a\xff\"");
  replace("\"URated\":\"0\"", "\"URated\":[1]");
  WriteLocal(text);

  const GameData& d = Start()->data;
  EXPECT_EQ(d.UGems, "777");
  EXPECT_EQ(d.ULives, "3");
  EXPECT_EQ(Stars(d, 5), 2);
  EXPECT_EQ(d.UBoosters[1].quantity, 9);
  EXPECT_EQ(d.UBoosters[2].quantity, 0);
  EXPECT_EQ(d.URated, "0");
  EXPECT_TRUE(LogContains("UBoosters[2].quantity is not an integer"));
  EXPECT_TRUE(LogContains("URated is not a text"));
  EXPECT_TRUE(LogContains("not UTF-8"));
  EXPECT_TRUE(fs::exists(dataDir / "myFile.txt.corrupt"));  // the file as it was
}

TEST_F(SavedProgressTest, ADamagedRecordIsMovedAsideWhateverTheDamage) {
  const std::string deep = "{\"UName\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
  struct Case {
    const char* what;
    std::string text;  // empty: a folder where the file should be
  } cases[] = {
      {"nested 100000 deep", deep},
      {"junk after a NUL byte", std::string("{\"ULifes\":\"2\"}\0{\"UGems\":", 24)},
      {"a value of the wrong kind", R"({"UGems":12})"},
      {"a folder in its place", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dataDir);
    fs::create_directories(dataDir);
    PlayerPrefs::Reload();
    PlayerPrefs::SetInt("Level.004.StarsCount", 2);  // the other copy of the progress
    if (c.text.empty())
      fs::create_directories(dataDir / "myFile.txt" / "inside");
    else
      WriteLocal(c.text);

    RecordStore* db = Start();
    EXPECT_EQ(db->data.ULives, Default().ULives);
    EXPECT_EQ(Stars(db->data, 4), 2);
    EXPECT_TRUE(fs::exists(dataDir / "myFile.txt.corrupt"));
    // Saving works again at once.
    EXPECT_TRUE(db->SaveUserData());
    EXPECT_TRUE(GameData::FromJson(engine::ReadFile(dataDir / "myFile.txt").value_or("")));
    engine::Destroy(db->gameObject());
    StepFrames(1);
  }
}

TEST_F(SavedProgressTest, ASaveCutShortBetweenTheTwoCopiesIsMadeGoodAtStart) {
  // The record got the win of level 7 (3 stars, 900 points); the preference store did not.
  GameData saved = Default();
  saved.ULaunched = "1";
  saved.ULevelStars[6].stars = 3;
  saved.Uscore[6].score = 900;
  // The preference store has the win of level 8 that the record lacks, and a smaller score of 7.
  WriteLocal(saved.ToJson());
  PlayerPrefs::SetInt("UnlockLevel", 7);
  PlayerPrefs::SetInt("Level.008.StarsCount", 1);
  PlayerPrefs::SetInt("Score7", 500);
  PlayerPrefs::SetInt("Score8", 120);

  const GameData& d = Start()->data;
  EXPECT_EQ(Stars(d, 7), 3);
  EXPECT_EQ(Stars(d, 8), 1);
  EXPECT_EQ(Score(d, 8), 120);
  EXPECT_EQ(PlayerPrefs::GetInt("Level.007.StarsCount"), 3);
  EXPECT_EQ(PlayerPrefs::GetInt("Score7"), 900);
  EXPECT_EQ(PlayerPrefs::GetInt("UnlockLevel"), 9);
  // Both files say so, so a kill now loses nothing.
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("Score7"), 900);
  const auto onDisk = GameData::FromJson(engine::ReadFile(dataDir / "myFile.txt").value_or(""));
  ASSERT_TRUE(onDisk);
  EXPECT_EQ(Stars(*onDisk, 8), 1);

  // Winning the last level unlocks no level past the map; keys out of range are put back in it.
  PlayerPrefs::SetInt("Level.099.StarsCount", 9);
  PlayerPrefs::SetInt("OpenLevel", 999);
  PlayerPrefs::SetInt("GetGems", -4);
  engine::Destroy(holder->gameObject());
  StepFrames(1);
  Start();
  EXPECT_EQ(PlayerPrefs::GetInt("Level.099.StarsCount"), 3);
  EXPECT_EQ(PlayerPrefs::GetInt("UnlockLevel"), 99);
  EXPECT_EQ(PlayerPrefs::GetInt("OpenLevel"), 99);
  EXPECT_EQ(PlayerPrefs::GetInt("GetGems"), 0);
}

TEST_F(SavedProgressTest, AFailedSaveIsToldOnceAndMadeGoodByTheNextSave) {
  RecordStore* db = Start();
  // The data folder is gone and a file took its name: nothing can be written there.
  fs::remove_all(dataDir);
  ASSERT_TRUE(engine::WriteFileAtomic(dataDir.string() + ".blocker", "x"));
  fs::rename(dataDir.string() + ".blocker", dataDir);

  db->data.UGems = "40";
  EXPECT_FALSE(db->SaveUserData());
  EXPECT_TRUE(engine::SaveStatus::Failing());
  EXPECT_TRUE(engine::SaveStatus::TakeNotice());
  db->data.UGems = "41";
  EXPECT_FALSE(db->SaveUserData());
  EXPECT_FALSE(engine::SaveStatus::TakeNotice());  // told once

  fs::remove(dataDir);
  fs::create_directories(dataDir);
  EXPECT_TRUE(db->SaveUserData());
  EXPECT_FALSE(engine::SaveStatus::Failing());
  EXPECT_EQ(GameData::FromJson(engine::ReadFile(dataDir / "myFile.txt").value_or(""))->UGems, "41");
}

TEST_F(SavedProgressTest, TemporariesOfKilledSavesAreRemovedAtStart) {
  WriteLocal(Default().ToJson());
  ASSERT_TRUE(engine::WriteFileAtomic(dataDir / "myFile.txt.tmp-0-3", "{\"UGe"));
  Start();
  EXPECT_FALSE(fs::exists(dataDir / "myFile.txt.tmp-0-3"));
  EXPECT_TRUE(fs::exists(dataDir / "myFile.txt"));
}

}  // namespace
}  // namespace quince::test
