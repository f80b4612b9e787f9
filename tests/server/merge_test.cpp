/*
 * Checks how server::MergeRecords joins the record the server holds with the one a device sends,
 * given the record the device started from, or null when that is unknown. Counters such as gems,
 * lives and boost quantities carry both sides' changes over the base, while stars and scores take
 * the higher value of each level. The calls work on plain Json values, so no server or database
 * runs here.
 */
#include <gtest/gtest.h>

#include "server/Merge.h"

namespace {
using engine::Json;

Json Record(const char* gems, const char* lives, Json boosts, Json stars = Json::array(), Json scores = Json::array()) {
  return Json{{"UName", "p"},   {"ULifes", lives},          {"UGems", gems},     {"UMusic", "1"},
              {"ULauched", "1"}, {"URated", "0"},            {"ULevelStars", stars}, {"UBoosters", boosts},
              {"Uscore", scores}};
}
Json Boosts(int a, int b) { return Json::array({{{"type", 0}, {"quantity", a}}, {{"type", 1}, {"quantity", b}}}); }

struct CounterCase {
  const char* what;
  const char *base, *stored, *device;  // gems
  bool baseKnown;
  const char* merged;
};

class MergeCounters : public ::testing::TestWithParam<CounterCase> {};

// Only the gems differ between the three records, so the result shows the counter rule alone.
TEST_P(MergeCounters, KeepEveryDevicesChange) {
  const CounterCase& c = GetParam();
  const Json base = Record(c.base, "5", Boosts(0, 0));
  const Json merged = server::MergeRecords(Record(c.stored, "5", Boosts(0, 0)), Record(c.device, "5", Boosts(0, 0)),
                                           c.baseKnown ? &base : nullptr);
  EXPECT_EQ(merged["UGems"], c.merged) << c.what;
}

// With a base the result is stored + (device - base), floored at zero: 50 + (15 - 20) = 45, and 0
// + (5 - 20) = -15 becomes 0. Without one, the larger count wins.
INSTANTIATE_TEST_SUITE_P(
    Gems, MergeCounters,
    ::testing::Values(CounterCase{"both bought", "20", "30", "25", true, "35"},
                      CounterCase{"this device spent, the other bought", "20", "50", "15", true, "45"},
                      CounterCase{"spent on both", "20", "10", "15", true, "5"},
                      CounterCase{"never below zero", "20", "0", "5", true, "0"},
                      CounterCase{"no base: the higher", "20", "30", "25", false, "30"},
                      CounterCase{"an odd stored value takes the device's", "20", "x", "25", true, "25"}));

TEST(Merge, BoostsAndLivesFollowTheSameRuleEachOnItsOwn) {
  const Json base = Record("0", "5", Boosts(1, 0));
  Json device = Record("0", "3", Boosts(3, 0));  // bought two of boost 0, lost two lives
  Json stored = Record("0", "4", Boosts(1, 4));  // bought four of boost 1, lost a life
  stored["UBoosters"].push_back({{"type", 2}, {"quantity", 7}});  // a boost the device has not seen
  // Lives: 4 + (3 - 5) = 2. Boost 0: 1 + (3 - 1) = 3. Boost 1: 4 + (0 - 0) = 4. Boost 2 is in the
  // stored list alone and keeps its 7.
  const Json merged = server::MergeRecords(stored, device, &base);
  EXPECT_EQ(merged["ULifes"], "2");
  EXPECT_EQ(merged["UBoosters"], Json::parse(R"([{"type":0,"quantity":3},{"type":1,"quantity":4},{"type":2,"quantity":7}])"));
}

TEST(Merge, StarsAndScoresTakeTheHigherOfEachLevelAndFlagsStayOn) {
  Json stored = Record("1", "5", Boosts(0, 0),
                       Json::parse(R"([{"levelNo":1,"stars":3},{"levelNo":2,"stars":1},{"levelNo":3,"stars":2}])"),
                       Json::parse(R"([{"level":1,"score":900},{"level":3,"score":400}])"));
  stored["URated"] = "1";
  stored["UMusic"] = "0";
  stored["UOnlyStored"] = "kept";
  Json device = Record("1", "5", Boosts(0, 0), Json::parse(R"([{"levelNo":1,"stars":1},{"levelNo":2,"stars":3}])"),
                       Json::parse(R"([{"level":1,"score":1200},{"level":2,"score":700}])"));
  // Level 3's stars are only in the stored record and level 2's score only in the device's; both
  // must come out, in level order.
  const Json merged = server::MergeRecords(stored, device, nullptr);
  EXPECT_EQ(merged["ULevelStars"],
            Json::parse(R"([{"levelNo":1,"stars":3},{"levelNo":2,"stars":3},{"levelNo":3,"stars":2}])"));
  EXPECT_EQ(merged["Uscore"], Json::parse(R"([{"level":1,"score":1200},{"level":2,"score":700},{"level":3,"score":400}])"));
  EXPECT_EQ(merged["URated"], "1");
  EXPECT_EQ(merged["UMusic"], "1") << "settings are the last writer's";
  EXPECT_EQ(merged["UOnlyStored"], "kept");
}

}  // namespace
