/*
 * Pins the JSON text of a GameData record in both directions. A filled record and a handwritten
 * literal describe the same values, so writing is checked by exact text and reading by equality
 * with the original. Input that lacks fields falls back to a new record's values, while input of
 * the wrong shape yields no record and a message naming the place. A new or reordered field has to
 * change in the record and the literal together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/GameData.h"

namespace {

GameData FilledRecord() {
  GameData d;
  d.UName = "Ann \"A\"";
  d.UEmail = "ann@mail.test";
  d.UID = "u1";
  d.UImageURL = "https://pics.test/ann.png";
  d.ULifes = "4";
  d.UGems = "120";
  d.UMusic = "0";
  d.USound = "1";
  d.ULauched = "1";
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

// Compared character by character, so spacing and key order count. Scalars are quoted even when
// they look numeric, while list entries hold bare numbers; Bomb is written as 4 and Hand as 6.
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

  // Covers the lists that the record fills in itself, and a name with characters outside ASCII.
  GameData full;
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
  // The entry gave only its level, so the score left out reads as 0.
  expected.Uscore = {{3, 0}};
  EXPECT_EQ(*parsed, expected);
}

TEST(GameDataTest, TextsOutsideTheLayoutAreErrorsThatSayWhy) {
  struct Case {
    std::string text;
    std::string reasonMentions;
  };
  // Entries in a list are reported with a zero-based index: the stray 7 follows one good entry,
  // hence ULevelStars[1]. The score 3000000000 is a whole number but exceeds 2147483647, the
  // largest 32-bit signed int.
  const std::vector<Case> cases = {
      {R"({"UName":"Ann")", "not JSON"},
      {"", "not JSON"},
      {R"([{"UName":"Ann"}])", "not a JSON object"},
      {R"({"UGems":120})", "UGems"},
      {R"({"UName":null})", "UName"},
      {R"({"ULevelStars":{"levelNo":1}})", "ULevelStars"},
      {R"({"ULevelStars":[{"levelNo":1,"stars":3},7]})", "ULevelStars[1]"},
      {R"({"Uscore":[{"level":1,"score":"5400"}]})", "Uscore[0].score"},
      {R"({"Uscore":[{"level":1.5,"score":0}]})", "Uscore[0].level"},
      {R"({"Uscore":[{"level":1,"score":3000000000}]})", "Uscore[0].score"},
      {R"({"UBoosters":[{"type":9,"quantity":1}]})", "UBoosters[0].type"},
      {R"({"UBoosters":[{"type":-1,"quantity":1}]})", "UBoosters[0].type"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(GameData::FromJson(c.text, &error).has_value()) << c.text;
    EXPECT_NE(error.find(c.reasonMentions), std::string::npos) << c.text << " gave: " << error;
  }
}

}  // namespace
