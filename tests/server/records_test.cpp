/*
 * Drives the records API over HTTP on both stores: who may read and write a record, its size
 * limits, and what happens when several devices write the same one. A PUT names the version it
 * started from and may carry that base record as well. When the server has moved on, it merges and
 * answers with the result. Scores inside a record also reach the leaderboards, which the last test
 * reads back.
 */
#include <thread>

#include "tests/server/ServerFixture.h"

namespace {
using engine::Json;
using quince::test::ApiClient;
using quince::test::Reply;
using quince::test::Store;
using quince::test::TestServer;

// Gems go in as a string, the form records keep them in; `stars1` is the stars of level 1.
Json Record(int gems, int stars1 = 0) {
  return Json{{"UGems", std::to_string(gems)},
              {"ULifes", "5"},
              {"ULevelStars", Json::array({{{"levelNo", 1}, {"stars", stars1}}})},
              {"UBoosters", Json::array()},
              {"Uscore", Json::array()}};
}

class Records : public ::testing::TestWithParam<Store> {
 protected:
  // Must stay above `api`: members are initialised in this order, and the client is made from the
  // server.
  TestServer server{GetParam()};
  ApiClient api = server.Client();
  // Sends the base version but no base record, so a merge after this call has no base from the
  // device itself.
  Reply Put(const quince::test::Player& p, const Json& record, std::int64_t base) {
    return api.Call("PUT", "/v1/records/" + p.uid, {{"record", record}, {"baseVersion", base}}, p.access);
  }
};

TEST_P(Records, APlayerReadsAndWritesOnlyTheirOwnRecord) {
  const auto ada = quince::test::SignUp(api, "ada@example.com");
  const auto bob = quince::test::SignUp(api, "bob@example.com");
  EXPECT_EQ(api.Call("GET", "/v1/records/" + ada.uid, nullptr, ada.access).status, 404) << "none yet";
  ASSERT_EQ(Put(ada, Record(20), 0).body["version"], 1);
  EXPECT_EQ(api.Call("GET", "/v1/records/" + ada.uid, nullptr, bob.access).status, 403);
  EXPECT_EQ(api.Call("PUT", "/v1/records/" + ada.uid, {{"record", Record(999)}}, bob.access).status, 403);
  const Reply mine = api.Call("GET", "/v1/records/" + ada.uid, nullptr, ada.access);
  EXPECT_EQ(mine.body["record"]["UGems"], "20");
  EXPECT_EQ(api.Call("PUT", "/v1/records/" + ada.uid, {{"record", "text"}}, ada.access).status, 400);
  Json huge = Record(1);
  // 70 KiB is far below the 2 MiB body sent further down, yet it is refused too: a record has a
  // smaller limit of its own.
  huge["junk"] = std::string(70 * 1024, 'x');
  EXPECT_EQ(Put(ada, huge, 1).status, 413);
  auto big = api.raw().Put(("/v1/records/" + ada.uid).c_str(), {{"Authorization", "Bearer " + ada.access}},
                           std::string(2 << 20, ' '), "application/json");
  ASSERT_TRUE(big);
  EXPECT_EQ(big->status, 413) << "the body limit";
}

TEST_P(Records, TwoDevicesThatPlayedOfflineLoseNothing) {
  const auto p = quince::test::SignUp(api, "ada@example.com");
  ASSERT_EQ(Put(p, Record(20), 0).body["version"], 1);
  // Both started from the record of version 1; the phone bought 10 gems and won level 1, the
  // tablet bought 5.
  const Reply phone = Put(p, Record(30, 3), 1);
  EXPECT_EQ(phone.body["merged"], false);
  // Version 1 is behind the phone's version 2, so the server merges: 30 + (25 - 20) = 35 gems, and
  // the higher of 3 and 0 stars.
  const Reply tablet = api.Call("PUT", "/v1/records/" + p.uid,
                                {{"record", Record(25, 0)}, {"base", Record(20)}, {"baseVersion", 1}}, p.access);
  EXPECT_EQ(tablet.body["merged"], true);
  EXPECT_EQ(tablet.body["version"], 3);
  EXPECT_EQ(tablet.body["record"]["UGems"], "35");
  EXPECT_EQ(tablet.body["record"]["ULevelStars"][0]["stars"], 3);
  // A device that has never synced (no base): nothing it or the server has is lowered.
  const Reply fresh = Put(p, Record(22, 1), 0);
  // Without a base the higher count wins: 35 over 22, where adding them would count the same gems
  // twice.
  EXPECT_EQ(fresh.body["record"]["UGems"], "35");
  EXPECT_EQ(fresh.body["record"]["ULevelStars"][0]["stars"], 3);
}

TEST_P(Records, ConcurrentWritesFromManyDevicesAllCount) {
  const auto p = quince::test::SignUp(api, "ada@example.com");
  ASSERT_EQ(Put(p, Record(0), 0).status, 200);
  // Each device started from the first record and bought one gem; every purchase must survive the races.
  constexpr int kDevices = 8;
  std::vector<std::thread> devices;
  std::atomic<int> ok{0};
  for (int i = 0; i < kDevices; ++i)
    devices.emplace_back([&] {
      // A client for each thread, so that the requests really overlap.
      ApiClient own = server.Client();
      if (own.Call("PUT", "/v1/records/" + p.uid, {{"record", Record(1)}, {"base", Record(0)}}, p.access).status == 200)
        ++ok;
    });
  for (auto& t : devices) t.join();
  EXPECT_EQ(ok, kDevices);
  const Reply r = api.Call("GET", "/v1/records/" + p.uid, nullptr, p.access);
  // Each write adds 1 - 0 = 1 gem to whatever is stored by then, in any order, so eight devices
  // make 8. A lost update would leave fewer.
  EXPECT_EQ(r.body["record"]["UGems"], std::to_string(kDevices));
  // One version for the first record and one for each device's write: 9.
  EXPECT_EQ(r.body["version"], kDevices + 1);
}

TEST_P(Records, ARecordsBestScoresRaiseTheLeaderboardAndNeverLowerIt) {
  const auto p = quince::test::SignUp(api, "ada@example.com");
  const auto best = [&](int level) {
    return api.Call("GET", "/v1/levels/" + std::to_string(level) + "/scores", nullptr, p.access).body["me"]["score"];
  };
  const auto withScores = [](std::int64_t level1, std::int64_t level2) {
    Json r = Record(0);
    r["Uscore"] = Json::array({{{"level", 1}, {"score", level1}}, {{"level", 2}, {"score", level2}}});
    return r;
  };
  ASSERT_EQ(Put(p, withScores(500, 700), 0).status, 200);
  EXPECT_EQ(best(1), 500);
  EXPECT_EQ(best(2), 700);
  // Level 1 rises from 500 to 900, while level 2's 100 is below the 700 already on the board.
  ASSERT_EQ(Put(p, withScores(900, 100), 1).status, 200);
  EXPECT_EQ(best(1), 900);
  EXPECT_EQ(best(2), 700) << "a record's lower score leaves the board's best";
}

INSTANTIATE_TEST_SUITE_P(Stores, Records, ::testing::Values(Store::Sqlite, Store::Postgres), quince::test::StoreName);

}  // namespace
