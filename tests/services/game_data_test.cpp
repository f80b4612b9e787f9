/*
 * Checks the JSON text form of the player record in both directions. A filled record is compared
 * with a fixed text and then read back, which pins key spelling, field order and escaping
 * together. The remaining tests feed FromJson incomplete or damaged text and separate two
 * outcomes: text that is no object is refused with an error, while a bad field inside an object is
 * repaired and reported in a list of problems.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/GameData.h"

namespace {

// The values are picked to exercise the writer: quotation marks in the name, slashes in the
// address and the date, an empty UdateTime and a booster with quantity 0, which must still be
// written.
GameData FilledRecord() {
  GameData d;
  d.UName = "Ann \"A\"";
  d.UEmail = "ann@mail.test";
  d.UID = "u1";
  d.UImageURL = "https://pics.test/ann.png";
  d.ULives = "4";
  d.UGems = "120";
  d.UMusic = "0";
  d.USound = "1";
  d.ULaunched = "1";
  d.URewardLimit = "0";
  d.URestLifeTimer = "312.5";
  d.UDateOfExit = "3/14/2024 9:26:53 PM";
  d.UOpenedLevelTest = "0";
  d.URated = "1";
  d.UFBLogged = "0";
  d.UdateTime = "";
  d.ULevelStars = {{1, 3}, {2, 1}};
  d.UBoosters = {{BoostType::Bomb, 2}, {BoostType::Hand, 0}};
  d.Uscore = {{1, 5400}};
  return d;
}

// Some keys differ from the member names and must stay as they are for saved records to be read:
// ULives is stored as "ULifes" and ULaunched as "ULauched". Booster types are stored as numbers,
// Bomb as 4 and Hand as 6.
const char* const kFilledJson =
    R"({"UName":"Ann \"A\"","UEmail":"ann@mail.test","UID":"u1","UImageURL":"https://pics.test/ann.png",)"
    R"("ULifes":"4","UGems":"120","UMusic":"0","USound":"1","ULauched":"1","URewardLimit":"0",)"
    R"("URestLifeTimer":"312.5","UDateOfExit":"3/14/2024 9:26:53 PM","UOpenedLevelTest":"0","URated":"1",)"
    R"("UFBLogged":"0","UdateTime":"","ULevelStars":[{"levelNo":1,"stars":3},{"levelNo":2,"stars":1}],)"
    R"("UBoosters":[{"type":4,"quantity":2},{"type":6,"quantity":0}],"Uscore":[{"level":1,"score":5400}]})";

TEST(GameDataTest, WritesTheCompactLayoutInFieldOrder) {
  EXPECT_EQ(FilledRecord().ToJson(), kFilledJson);
  // Absent strings and empty lists still appear.
  GameData blank;
  // Only these three are set; everything else in the expected text is a new record's default, such
  // as "5" for ULifes.
  blank.UName = blank.UEmail = blank.UID = "";
  EXPECT_EQ(blank.ToJson(),
            R"({"UName":"","UEmail":"","UID":"","UImageURL":"","ULifes":"5","UGems":"0","UMusic":"1","USound":"1",)"
            R"("ULauched":"0","URewardLimit":"0","URestLifeTimer":"0","UDateOfExit":"","UOpenedLevelTest":"0",)"
            R"("URated":"0","UFBLogged":"0","UdateTime":"","ULevelStars":[],"UBoosters":[],"Uscore":[]})");
}

TEST(GameDataTest, ReadsBackWhatItWrites) {
  const GameData original = FilledRecord();
  const auto parsed = GameData::FromJson(original.ToJson());
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(*parsed, original);
  EXPECT_EQ(parsed->ToJson(), kFilledJson);

  GameData full;
  // Adds what the first record lacks: level lists filled by the record's own methods and a name
  // with characters outside ASCII.
  full.AddStarLevels();
  full.AddScoreLevels();
  full.UName = "Zoë ✓";
  EXPECT_EQ(GameData::FromJson(full.ToJson()), full);
}

TEST(GameDataTest, MissingFieldsKeepNewRecordValuesAndUnknownOnesAreSkipped) {
  const auto parsed = GameData::FromJson(R"({"UGems":"9","Extra":{"x":[1]},"Uscore":[{"level":3}]})");
  ASSERT_TRUE(parsed.has_value());
  GameData expected;
  expected.UGems = "9";
  // The entry in the text has a level but no score, and the missing member becomes 0.
  expected.Uscore = {{3, 0}};
  EXPECT_EQ(*parsed, expected);
}

TEST(GameDataTest, OnlyTextThatIsNoObjectIsRefused) {
  // An object cut off before its closing brace, no text at all, and a valid array where an object
  // is needed.
  for (const char* text : {R"({"UName":"Ann")", "", R"([{"UName":"Ann"}])"}) {
    std::string error;
    EXPECT_FALSE(GameData::FromJson(text, &error).has_value()) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

// Each bad field keeps a new record's value (or its entry is dropped) and says so; the field
// beside it, UName "Ann", always survives.
TEST(GameDataTest, AFieldOutsideTheLayoutIsRepairedAndNamed) {
  struct Case {
    std::string field;
    std::string reasonMentions;
  };
  // Covers wrong types, a fraction where a whole number is needed, a score above the 32-bit limit
  // of 2147483647, booster types out of range and a repeated key. For list entries the reason has
  // to give the index as well.
  const std::vector<Case> cases = {
      {R"("UName":null)", "UName"},
      {R"("ULevelStars":{"levelNo":1})", "ULevelStars"},
      {R"("ULevelStars":[{"levelNo":1,"stars":3},7])", "ULevelStars[1]"},
      {R"("Uscore":[{"level":1,"score":"5400"}])", "Uscore[0].score"},
      {R"("Uscore":[{"level":1.5,"score":0}])", "Uscore[0].level"},
      {R"("Uscore":[{"level":1,"score":3000000000}])", "Uscore[0].score"},
      {R"("UBoosters":[{"type":9,"quantity":1}])", "UBoosters[0]"},
      {R"("UBoosters":[{"type":-1,"quantity":1}])", "UBoosters[0]"},
      {R"("UGems":"1","UGems":"2")", "UGems"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> problems;
    const auto parsed = GameData::FromJson(R"({"UEmail":"ann@x",)" + c.field + "}", nullptr, &problems);
    ASSERT_TRUE(parsed.has_value()) << c.field;
    EXPECT_EQ(parsed->UEmail, "ann@x") << c.field;
    // Exactly one problem per case: the damage is reported once and does not spill over to the
    // valid field.
    ASSERT_EQ(problems.size(), 1u) << c.field;
    EXPECT_NE(problems[0].find(c.reasonMentions), std::string::npos) << c.field << " gave: " << problems[0];
  }
  const auto listed = GameData::FromJson(R"({"ULevelStars":[{"levelNo":1,"stars":3},7,{"levelNo":2,"stars":"x"}]})");
  ASSERT_TRUE(listed);
  // The two kinds of damage end differently: the bare 7 is no entry and is dropped, while the
  // entry with stars "x" stays and gets 0. The order of the rest is kept.
  EXPECT_EQ(listed->ULevelStars, (std::vector<ULevelsStars>{{1, 3}, {2, 0}}));
}

}  // namespace
