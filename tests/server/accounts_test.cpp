/*
 * Drives the account calls over HTTP: sign-up, sign-in, token refresh, password resets and sign-in
 * with a provider's token. The Accounts tests run once on SQLite and once on PostgreSQL, each with
 * a new server and an empty database, so they can reuse one address. Results are judged by the
 * HTTP status or the error code in the JSON body, and reset codes are taken from the mail files in
 * the outbox folder. Lifetimes and limits are passed by moving the server's clock, not by waiting.
 */
#include <sys/stat.h>

#include <fstream>
#include <regex>

#include "platform/sdk/SignedToken.h"
#include "tests/server/ServerFixture.h"

namespace {
using engine::Json;
using quince::test::ApiClient;
using quince::test::Reply;
using quince::test::Store;
using quince::test::TestServer;

class Accounts : public ::testing::TestWithParam<Store> {
 protected:
  TestServer server{GetParam()};
  // Declared after server because it needs the bound port.
  ApiClient api = server.Client();

  Reply SignIn(const std::string& email, const std::string& password) {
    return api.Call("POST", "/v1/sessions", {{"email", email}, {"password", password}});
  }
  // The link of the newest reset mail in the outbox.
  std::string LastResetLink() {
    // The first file is taken by the empty check, since a default file time need not lie before
    // real ones. On equal times the entry listed later wins, and directory order is unspecified,
    // so tests that need one certain mail empty the outbox first.
    std::string newest;
    std::filesystem::file_time_type at{};
    for (const auto& e : std::filesystem::directory_iterator(server.dir() / "outbox"))
      if (newest.empty() || e.last_write_time() >= at) {
        at = e.last_write_time();
        newest = e.path();
      }
    std::ifstream in(newest);
    std::stringstream text;
    text << in.rdbuf();
    std::smatch m;
    const std::string s = text.str();
    EXPECT_TRUE(std::regex_search(s, m, std::regex("(http://[^\\s]+/reset\\?code=[A-Za-z0-9_-]+)")));
    return m.size() > 1 ? m[1].str() : "";
  }
  std::string CodeOf(const std::string& link) { return link.substr(link.find("code=") + 5); }
  // Sends the fields as a browser's form would, with the password repeated as its confirmation;
  // returns 0 if no answer came.
  int PostResetForm(const std::string& code, const std::string& password, std::string* page = nullptr) {
    httplib::Params form{{"code", code}, {"password", password}, {"confirm", password}};
    auto r = api.raw().Post("/reset", form);
    if (page && r) *page = r->body;
    return r ? r->status : 0;
  }
};

TEST_P(Accounts, SignUpSignInAndTheProfile) {
  // The address is stored as typed but compared without case: the profile shows the capitals,
  // while other spellings sign in and count as already taken.
  const auto p = quince::test::SignUp(api, "Ada@Example.com");
  EXPECT_EQ(api.Call("GET", "/v1/me", nullptr, p.access).body["email"], "Ada@Example.com");
  EXPECT_EQ(SignIn("ada@example.COM", "secret-pass").status, 200) << "addresses are the same regardless of case";
  EXPECT_EQ(api.Call("POST", "/v1/accounts", {{"email", "ada@example.com"}, {"password", "another1"}}).body["error"]["code"], 8);
  EXPECT_EQ(SignIn("nobody@example.com", "secret-pass").status, 404);
  EXPECT_EQ(api.Call("POST", "/v1/accounts", {{"email", "not-an-address"}, {"password", "secret-pass"}}).body["error"]["code"], 11);
  EXPECT_EQ(api.Call("POST", "/v1/accounts", {{"email", "b@example.com"}, {"password", "short"}}).body["error"]["code"], 23);
  const Reply renamed = api.Call("PATCH", "/v1/me", {{"displayName", "Ada"}}, p.access);
  EXPECT_EQ(renamed.body["displayName"], "Ada");
}

TEST_P(Accounts, FiveWrongPasswordsLockTheAddressUntilTheWindowPasses) {
  quince::test::SignUp(api, "ada@example.com");
  // All five failures still answer 12; only the sixth attempt meets the lock and gets 4.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(SignIn("ada@example.com", "wrong-pass").body["error"]["code"], 12);
  EXPECT_EQ(SignIn("ada@example.com", "secret-pass").body["error"]["code"], 4) << "even the right password waits";
  // 901 seconds, one past the 15 minute window.
  server.Advance(15 * 60 + 1);
  EXPECT_EQ(SignIn("ada@example.com", "secret-pass").status, 200);
}

TEST_P(Accounts, RefreshTokensAreSingleUseAndEndAtSignOut) {
  const auto p = quince::test::SignUp(api, "ada@example.com");
  const Reply next = api.Call("POST", "/v1/sessions/refresh", {{"refresh", p.refresh}});
  ASSERT_EQ(next.status, 200);
  EXPECT_EQ(api.Call("POST", "/v1/sessions/refresh", {{"refresh", p.refresh}}).status, 401) << "used once";
  // The refresh hands out a new pair, and the sign-out below ends this newer session.
  const std::string access = next.body["access"], refresh = next.body["refresh"];
  EXPECT_EQ(api.Call("POST", "/v1/sessions/end", {{"refresh", refresh}}, access).status, 200);
  EXPECT_EQ(api.Call("POST", "/v1/sessions/refresh", {{"refresh", refresh}}).status, 401);
  // The clock moves only after both refusals above, so they cannot come from a refresh token's
  // age.
  server.Advance(15 * 60 + 1);
  EXPECT_EQ(api.Call("GET", "/v1/me", nullptr, access).status, 401) << "access tokens are short-lived";
}

TEST_P(Accounts, EveryPlayersCallWantsAValidAccessToken) {
  const auto p = quince::test::SignUp(api, "ada@example.com");
  std::string forged = p.access;
  // Swapping one character for A, or for B if it was A, guarantees a change while the length stays
  // the same.
  forged[forged.size() / 3] = forged[forged.size() / 3] == 'A' ? 'B' : 'A';
  const std::vector<std::pair<std::string, std::string>> calls = {
      {"GET", "/v1/me"},           {"PATCH", "/v1/me"},           {"GET", "/v1/records/" + p.uid},
      {"PUT", "/v1/records/" + p.uid}, {"POST", "/v1/levels/1/scores"}, {"GET", "/v1/levels/1/scores"},
      {"GET", "/v1/friends"},      {"POST", "/v1/friends"},       {"DELETE", "/v1/friends/x"},
      {"GET", "/v1/feed"},         {"POST", "/v1/feed"},          {"PUT", "/v1/me/picture"}};
  // Twelve calls with three bad tokens each; the empty one sends no Authorization header at all.
  // The body is an empty object and the records path is the player's own, so the 401 has to come
  // before any complaint about content.
  for (const auto& [method, path] : calls)
    for (const std::string& token : {std::string(), forged, std::string("garbage")})
      EXPECT_EQ(api.Call(method, path, Json::object(), token).status, 401) << method << " " << path << " " << token;
}

TEST_P(Accounts, AResetLinkOpensTheServersPageWorksOnceAndSignsOutEverywhere) {
  const auto p = quince::test::SignUp(api, "ada@example.com");
  ASSERT_EQ(api.Call("POST", "/v1/password-resets", {{"email", "ada@example.com"}}).status, 202);
  const std::string link = LastResetLink();
  for (const auto& e : std::filesystem::directory_iterator(server.dir() / "outbox")) {
    struct stat st{};
    ASSERT_EQ(::stat(e.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "a mail holds a live link";
  }
  // The raw client already points at this server, so only the path and query of the link are
  // requested. Opening the page must not use up the code, because the form is posted with it
  // afterwards.
  auto page = api.raw().Get(link.substr(link.find("/reset")).c_str());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("name=\"password\""), std::string::npos);
  EXPECT_NE(page->body.find(CodeOf(link)), std::string::npos);
  // The code is part of the page's URL, which a browser could otherwise pass on in the Referer
  // header.
  EXPECT_EQ(page->get_header_value("Referrer-Policy"), "no-referrer");

  std::string answer;
  EXPECT_EQ(PostResetForm(CodeOf(link), "new-secret", &answer), 200);
  EXPECT_NE(answer.find("id=\"done\""), std::string::npos);
  // The refused second post must not change the password either: "new-secret" still signs in
  // below.
  EXPECT_EQ(PostResetForm(CodeOf(link), "other-secret", &answer), 400) << "single use";
  EXPECT_EQ(answer.find("name=\"password\""), std::string::npos) << "a dead link offers no form";
  EXPECT_EQ(SignIn("ada@example.com", "secret-pass").status, 401);
  EXPECT_EQ(SignIn("ada@example.com", "new-secret").status, 200);
  // This token was issued at sign-up, before the reset, so the reset ended a session that was
  // still open.
  EXPECT_EQ(api.Call("POST", "/v1/sessions/refresh", {{"refresh", p.refresh}}).status, 401);
}

TEST_P(Accounts, ResetLinksExpireAreLimitedAndANewOneEndsTheOlder) {
  quince::test::SignUp(api, "ada@example.com");
  auto ask = [&] { return api.Call("POST", "/v1/password-resets", {{"email", "ada@example.com"}}).status; };
  ASSERT_EQ(ask(), 202);
  const std::string first = CodeOf(LastResetLink());
  // Leaves the second mail as the only one, so the file times cannot mix up the two codes. The
  // server has to create the folder again for the next mail.
  std::filesystem::remove_all(server.dir() / "outbox");
  ASSERT_EQ(ask(), 202);
  const std::string second = CodeOf(LastResetLink());
  // No time has passed, so the first code fails because a newer one replaced it, not because it
  // expired.
  EXPECT_EQ(api.Call("POST", "/v1/password-resets/confirm", {{"code", first}, {"password", "new-secret"}}).body["error"]["code"], 24);
  // This is the third mail within the hour; the fourth request is refused.
  ASSERT_EQ(ask(), 202);
  EXPECT_EQ(ask(), 429) << "three mails an hour";
  std::filesystem::remove_all(server.dir() / "outbox");
  // One second past the hour frees the limit, so another mail can be asked for.
  server.Advance(3601);
  ASSERT_EQ(ask(), 202);
  const std::string late = CodeOf(LastResetLink());
  // The late code is now 3601 seconds old and was never replaced, so it answers 25 for expiry. The
  // second is older still but answers 24, as a replaced code does.
  server.Advance(3601);
  EXPECT_EQ(api.Call("POST", "/v1/password-resets/confirm", {{"code", late}, {"password", "new-secret"}}).body["error"]["code"], 25);
  EXPECT_EQ(api.Call("POST", "/v1/password-resets/confirm", {{"code", second}, {"password", "new-secret"}}).body["error"]["code"], 24);
}

TEST(AccountsIdentity, ServerChecksTheProvidersSignature) {
  server::Settings settings;
  // The test signs with the same 32 byte key the server checks with, and so plays the provider's
  // part.
  settings.identityKey = std::string(32, 'k');
  TestServer server(Store::Sqlite, settings);
  ApiClient api = server.Client();
  sdk::TokenClaims c;
  c.audience = std::string(sdk::kGoogleAudience);
  c.subject = "mira";
  c.email = "mira@example.com";
  c.name = "Mira";
  // Equal to the fixture's starting clock, which this test never advances, so the token stays
  // inside its 600 seconds.
  c.issuedAt = 1'800'000'000;
  c.expiresAt = c.issuedAt + 600;
  auto signIn = [&](const std::string& provider, const std::string& token) {
    return api.Call("POST", "/v1/sessions/identity", {{"provider", provider}, {"token", token}});
  };
  const Reply first = signIn("google.com", sdk::SignToken(c, settings.identityKey));
  ASSERT_EQ(first.status, 200) << first.body.dump();
  EXPECT_EQ(first.body["displayName"], "Mira");
  // A second sign-in with the same subject must find the first account instead of making another.
  EXPECT_EQ(signIn("google.com", sdk::SignToken(c, settings.identityKey)).body["uid"], first.body["uid"]);
  EXPECT_EQ(signIn("google.com", sdk::SignToken(c, std::string(32, 'x'))).status, 401) << "another key";
  // The signature is right here, but the token was made out to Google's audience, so it cannot be
  // used under another provider's name.
  EXPECT_EQ(signIn("facebook.com", sdk::SignToken(c, settings.identityKey)).status, 401) << "another audience";
  EXPECT_EQ(signIn("example.org", "x").status, 400);
}

// The Postgres runs start the shared cluster at first use and fail if it cannot start.
INSTANTIATE_TEST_SUITE_P(Stores, Accounts, ::testing::Values(Store::Sqlite, Store::Postgres), quince::test::StoreName);

}  // namespace
