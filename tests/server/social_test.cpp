/*
 * Covers what players see of each other, on both stores: leaderboards, friends, the feed and
 * pictures. Each test gets a fresh server with three players signed up, and acts as one of them by
 * sending that player's access token. Scores reach a board by direct submission or inside a saved
 * record, and the tests read boards back after both. Friendship takes a request from each side,
 * and it decides whose scores and posts a player is shown.
 */
#include "tests/server/ServerFixture.h"

namespace {
using engine::Json;
using quince::test::ApiClient;
using quince::test::Player;
using quince::test::Reply;
using quince::test::Store;
using quince::test::TestServer;

class Social : public ::testing::TestWithParam<Store> {
 protected:
  // The order matters: the client is made from the server, and the sign-ups go through the client.
  TestServer server{GetParam()};
  ApiClient api = server.Client();
  Player ada = quince::test::SignUp(api, "ada@example.com");
  Player bob = quince::test::SignUp(api, "bob@example.com");
  Player cy = quince::test::SignUp(api, "cy@example.com");

  Reply Submit(const Player& p, int level, std::int64_t score) {
    return api.Call("POST", "/v1/levels/" + std::to_string(level) + "/scores", {{"score", score}}, p.access);
  }
  Reply Board(const Player& p, int level) {
    return api.Call("GET", "/v1/levels/" + std::to_string(level) + "/scores", nullptr, p.access);
  }
  void BeFriends(const Player& a, const Player& b) {
    EXPECT_EQ(api.Call("POST", "/v1/friends", {{"uid", b.uid}}, a.access).body["friends"], false);
    EXPECT_EQ(api.Call("POST", "/v1/friends", {{"email", a.email}}, b.access).body["friends"], true);
  }
  // Keeps the list's order, so comparing the result checks the ranking as well as the scores.
  static std::vector<std::int64_t> Scores(const Json& list) {
    std::vector<std::int64_t> out;
    for (const Json& e : list) out.push_back(e["score"]);
    return out;
  }
};

TEST_P(Social, LeaderboardsKeepTheBestOfExistingLevelsOnly) {
  EXPECT_EQ(Submit(ada, 3, 500).body["best"], 500);
  EXPECT_EQ(Submit(ada, 3, 200).body["best"], 500) << "never lowered";
  EXPECT_EQ(Submit(bob, 3, 900).status, 200);
  EXPECT_EQ(Submit(cy, 3, 100).status, 200);
  // Just outside the range at both ends, and a negative number.
  for (int level : {0, 100, -1}) EXPECT_EQ(Submit(ada, level, 10).status, 404) << level;
  EXPECT_EQ(Submit(ada, 3, -5).status, 400);
  const Reply board = Board(ada, 3);
  EXPECT_EQ(Scores(board.body["top"]), (std::vector<std::int64_t>{900, 500, 100}));
  // 900 is ahead of ada's 500 and 100 is behind, so she is second.
  EXPECT_EQ(board.body["me"]["place"], 2);
  EXPECT_EQ(Board(ada, 4).body["me"], nullptr);
}

// The board is read after every write, so a kept copy of the top that misses a change would show
// up at the very next read. The three changes differ: a new row, a raised row, and a score that
// comes in through a record.
TEST_P(Social, ABoardShowsEveryChangeToItsTopAtOnce) {
  Submit(ada, 7, 100);
  EXPECT_EQ(Scores(Board(ada, 7).body["top"]), (std::vector<std::int64_t>{100}));
  Submit(bob, 7, 50);
  EXPECT_EQ(Scores(Board(ada, 7).body["top"]), (std::vector<std::int64_t>{100, 50})) << "a new row";
  Submit(bob, 7, 300);
  EXPECT_EQ(Scores(Board(ada, 7).body["top"]), (std::vector<std::int64_t>{300, 100})) << "a raised row";
  api.Call("PUT", "/v1/records/" + cy.uid, {{"record", {{"Uscore", Json::array({{{"level", 7}, {"score", 200}}})}}}},
           cy.access);
  EXPECT_EQ(Scores(Board(ada, 7).body["top"]), (std::vector<std::int64_t>{300, 200, 100})) << "raised by a record";
}

TEST_P(Social, SubmissionsAreRateLimited) {
  for (int i = 0; i < 30; ++i) ASSERT_EQ(Submit(ada, 1, i).status, 200) << i;
  EXPECT_EQ(Submit(ada, 1, 99).status, 429);
  EXPECT_EQ(Submit(bob, 1, 99).status, 200) << "each player has their own limit";
  // Moves the server's clock on by 61 seconds instead of waiting for the limit to lapse.
  server.Advance(61);
  EXPECT_EQ(Submit(ada, 1, 99).status, 200);
}

TEST_P(Social, FriendsSeeEachOthersScoresAndPostsOnceBothAsked) {
  Submit(ada, 2, 300);
  Submit(bob, 2, 700);
  Submit(cy, 2, 900);
  EXPECT_EQ(api.Call("POST", "/v1/friends", {{"uid", bob.uid}}, ada.access).body["friends"], false);
  // The friends' board includes the player, so with no friends yet it holds ada's own 300.
  EXPECT_EQ(Scores(Board(ada, 2).body["friends"]), (std::vector<std::int64_t>{300})) << "a request is not a friendship";
  EXPECT_EQ(api.Call("GET", "/v1/friends", nullptr, bob.access).body["requests"][0]["id"], ada.uid);
  EXPECT_EQ(api.Call("POST", "/v1/friends", {{"email", "ada@example.com"}}, bob.access).body["friends"], true);
  // Now bob's 700 is in it; cy's 900 stays on the top list alone.
  EXPECT_EQ(Scores(Board(ada, 2).body["friends"]), (std::vector<std::int64_t>{700, 300}));
  EXPECT_EQ(Scores(Board(ada, 2).body["top"]), (std::vector<std::int64_t>{900, 700, 300}));

  // A record's best scores and stars reach the boards and the friends list too.
  api.Call("PUT", "/v1/records/" + bob.uid,
           {{"record", {{"ULevelStars", Json::array({{{"levelNo", 1}, {"stars", 2}}, {{"levelNo", 2}, {"stars", 1}}})},
                        {"Uscore", Json::array({{{"level", 2}, {"score", 800}}})}}}},
           bob.access);
  const Reply friends = api.Call("GET", "/v1/friends", nullptr, ada.access);
  ASSERT_EQ(friends.body["data"].size(), 1u);
  // Stars on levels 1 and 2 put bob at level 3, the next one to play.
  EXPECT_EQ(friends.body["data"][0]["level"], 3);
  EXPECT_EQ(Scores(friends.body["data"][0]["scores"]), (std::vector<std::int64_t>{800}));

  api.Call("POST", "/v1/feed", {{"link", "https://quince.example/c"}, {"linkCaption", "I've got 800 scores!"}}, bob.access);
  api.Call("POST", "/v1/feed", {{"linkCaption", "stranger"}}, cy.access);
  const Reply feed = api.Call("GET", "/v1/feed", nullptr, ada.access);
  // Two posts were made, but cy is no friend of ada's, so only bob's is there.
  ASSERT_EQ(feed.body["data"].size(), 1u);
  EXPECT_EQ(feed.body["data"][0]["post"]["linkCaption"], "I've got 800 scores!");
  EXPECT_EQ(api.Call("POST", "/v1/feed", {{"link", 5}}, bob.access).status, 400);

  // Bob ends it alone, and he is gone from ada's board too.
  api.Call("DELETE", "/v1/friends/" + ada.uid, nullptr, bob.access);
  EXPECT_EQ(Scores(Board(ada, 2).body["friends"]), (std::vector<std::int64_t>{300}));
}

// Builds only the start of a PNG, with zeros after the width and height, so it can declare a size
// that it holds no pixels for. The explicit lengths of 8 are needed because the second literal
// contains zero bytes.
std::string Png(std::uint32_t w, std::uint32_t h, std::size_t pad = 40) {
  std::string b = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\x0dIHDR", 8);
  // Width, then height, each as four bytes with the highest first: 128 becomes 00 00 00 80.
  for (std::uint32_t v : {w, h})
    for (int s = 24; s >= 0; s -= 8) b += static_cast<char>((v >> s) & 0xff);
  return b + std::string(pad, '\0');
}

TEST_P(Social, PicturesAreCheckedStoredAndServedBack) {
  auto put = [&](const std::string& bytes, const char* type) {
    auto r = api.raw().Put("/v1/me/picture", {{"Authorization", "Bearer " + ada.access}}, bytes, type);
    // 0 stands for no response, which matches none of the expected statuses.
    return r ? r->status : 0;
  };
  const std::string png = Png(128, 128);
  ASSERT_EQ(put(png, "image/png"), 200);
  auto back = api.raw().Get(("/v1/pictures/" + ada.uid).c_str());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->body, png);
  EXPECT_EQ(back->get_header_value("Content-Type"), "image/png");
  EXPECT_NE(api.Call("GET", "/v1/me", nullptr, ada.access).body["photoUrl"].get<std::string>().find("/v1/pictures/" + ada.uid),
            std::string::npos);
  // The data is only 24 + 40 = 64 bytes long, so it is the declared 30000 x 30000 that gets it
  // refused, not its length.
  EXPECT_EQ(put(Png(30000, 30000), "image/png"), 415) << "declared too large";
  EXPECT_EQ(put("<svg width='30000' height='30000'/>", "image/svg+xml"), 415);
  // The padding alone fills the limit, and the 24 bytes before it go over.
  EXPECT_EQ(put(Png(64, 64, server::Service::kMaxPictureBytes), "image/png"), 413);
  EXPECT_EQ(put(png, "image/jpeg"), 415) << "not what it says";
  EXPECT_EQ(api.raw().Get(("/v1/pictures/" + bob.uid).c_str())->status, 404);
}

INSTANTIATE_TEST_SUITE_P(Stores, Social, ::testing::Values(Store::Sqlite, Store::Postgres), quince::test::StoreName);

}  // namespace
