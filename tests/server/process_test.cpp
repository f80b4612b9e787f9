// quince-server as the players meet it: separate processes on one database, a kill in the middle
// of a burst of writes, and what its log holds.
#include <atomic>
#include <chrono>
#include <thread>

#include "tests/server/ServerFixture.h"
#include "tests/server/ServerProcess.h"

namespace {
using engine::Json;
using quince::test::ApiClient;
using quince::test::Reply;
using quince::test::ServerProcess;
using quince::test::Store;

// A temporary folder for one test, removed with all it holds when the test ends. Declare it before
// the processes that use it, so that they are destroyed first.
struct Folder {
  Folder() {
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/quince-server-proc-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~Folder() {
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

// `pgUrl` is used for Postgres alone; a SQLite caller may pass an empty string.
std::vector<std::string> StoreArgs(Store store, const Folder& f, const std::string& pgUrl) {
  std::vector<std::string> a{"--data", (f.path / "data").string()};
  if (store == Store::Postgres) a.insert(a.end(), {"--postgres", pgUrl});
  return a;
}

TEST(ServerProcesses, OneProcessWritesAnotherReadsTheSamePostgreSql) {
  Folder f;
  const std::string url = quince::test::PgCluster::Shared().NewDatabase();
  ServerProcess a(StoreArgs(Store::Postgres, f, url), (f.path / "a.log").string());
  ServerProcess b(StoreArgs(Store::Postgres, f, url), (f.path / "b.log").string());
  ApiClient viaA(a.port()), viaB(b.port());
  const auto p = quince::test::SignUp(viaA, "ada@example.com");
  ASSERT_EQ(viaA.Call("PUT", "/v1/records/" + p.uid, {{"record", {{"UGems", "42"}}}}, p.access).status, 200);
  // B takes A's tokens (one signing key in the database) and A's password.
  EXPECT_EQ(viaB.Call("GET", "/v1/records/" + p.uid, nullptr, p.access).body["record"]["UGems"], "42");
  const Reply again = viaB.Call("POST", "/v1/sessions", {{"email", "ada@example.com"}, {"password", "secret-pass"}});
  ASSERT_EQ(again.status, 200);
  // Read through A before B writes, so that A has already seen the empty board and the loop below
  // shows it catching up.
  EXPECT_EQ(viaA.Call("GET", "/v1/levels/5/scores", nullptr, p.access).body["top"], Json::array());
  EXPECT_EQ(viaB.Call("POST", "/v1/levels/5/scores", {{"score", 1234}}, again.body["access"]).status, 200);
  Reply board = viaA.Call("GET", "/v1/levels/5/scores", nullptr, p.access);
  EXPECT_EQ(board.body["me"]["score"], 1234) << "the player's own row is read afresh";
  // A's copy of the top hundred follows B's write within its second.
  for (int i = 0; i < 30 && board.body["top"].empty(); ++i) {
    // Polls for up to 30 x 100 ms = 3 s, which leaves room beyond the one second the copy may lag.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    board = viaA.Call("GET", "/v1/levels/5/scores", nullptr, p.access);
  }
  ASSERT_EQ(board.body["top"].size(), 1u);
  EXPECT_EQ(board.body["top"][0]["score"], 1234);
}

class Kill : public ::testing::TestWithParam<Store> {};

// Six players write without pause until the server is killed. Each thread notes only what was
// answered with 200, and a server restarted on the same store must hold at least that much.
TEST_P(Kill, EveryAnsweredWriteSurvivesAKillNine) {
  Folder f;
  const std::string url = GetParam() == Store::Postgres ? quince::test::PgCluster::Shared().NewDatabase() : "";
  auto server = std::make_unique<ServerProcess>(StoreArgs(GetParam(), f, url), (f.path / "server.log").string());
  constexpr int kPlayers = 6;
  std::vector<quince::test::Player> players;
  {
    // Everyone signs up before the burst, so the kill can't land in the middle of a sign-up.
    ApiClient c(server->port());
    for (int i = 0; i < kPlayers; ++i) players.push_back(quince::test::SignUp(c, "p" + std::to_string(i) + "@example.com"));
  }
  struct Answered {
    std::int64_t version = 0, gems = 0, score = 0;
  };
  // Each thread touches only its own element and the main thread reads them after the joins, so no
  // lock is needed.
  std::vector<Answered> answered(kPlayers);
  std::vector<std::thread> writers;
  const int port = server->port();
  for (int i = 0; i < kPlayers; ++i)
    writers.emplace_back([&, i] {
      ApiClient c(port);
      // Bounds the wait for an answer that the kill cut off; otherwise the join below could hang.
      c.raw().set_read_timeout(2, 0);
      for (std::int64_t n = 1;; ++n) {
        const Reply put = c.Call("PUT", "/v1/records/" + players[i].uid,
                                 {{"record", {{"UGems", std::to_string(n)}}}, {"baseVersion", answered[i].version}},
                                 players[i].access);
        // The writer's only way out: the first PUT not answered with 200, as happens once the
        // server is gone.
        if (put.status != 200) return;
        // Noted only after the 200. The version also becomes the next PUT's baseVersion, so each
        // write builds on the last one answered.
        answered[i].version = put.body["version"];
        answered[i].gems = n;
        if (c.Call("POST", "/v1/levels/7/scores", {{"score", n}}, players[i].access).status == 429) continue;
      }
    });
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  server->Kill();
  for (auto& t : writers) t.join();

  // Same data folder and database as before. The port is asked for again below, since the new
  // process may listen on another.
  server = std::make_unique<ServerProcess>(StoreArgs(GetParam(), f, url), (f.path / "server.log").string());
  ApiClient c(server->port());
  for (int i = 0; i < kPlayers; ++i) {
    // Without this a player who never got an answer would pass the checks below with zeros.
    ASSERT_GT(answered[i].version, 0) << "player " << i << " wrote nothing before the kill";
    const Reply r = c.Call("GET", "/v1/records/" + players[i].uid, nullptr, players[i].access);
    ASSERT_EQ(r.status, 200);
    // At least, not exactly: a write may have been stored while its answer was lost. If version 40
    // was the last one answered, 41 is fine and 39 is a lost write.
    EXPECT_GE(r.body["version"].get<std::int64_t>(), answered[i].version) << i;
    EXPECT_GE(std::stoll(r.body["record"]["UGems"].get<std::string>()), answered[i].gems) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Stores, Kill, ::testing::Values(Store::Sqlite, Store::Postgres), quince::test::StoreName);

TEST(ServerProcesses, TheLogHoldsNoPasswordCodeOrToken) {
  Folder f;
  const std::string log = (f.path / "server.log").string();
  // Declared outside the block because the log is read only after the server in it has been
  // destroyed.
  std::string secrets[4];
  {
    ServerProcess s({"--data", (f.path / "data").string(), "--access-log"}, log);
    ApiClient c(s.port());
    const auto p = quince::test::SignUp(c, "ada@example.com", "hunter2-hunter2");
    c.Call("POST", "/v1/sessions", {{"email", "ada@example.com"}, {"password", "wrong-hunter3"}});
    c.Call("POST", "/v1/password-resets", {{"email", "ada@example.com"}});
    std::string code;
    for (const auto& e : std::filesystem::directory_iterator(f.path / "data" / "outbox")) {
      std::ifstream in(e.path());
      std::stringstream t;
      t << in.rdbuf();
      const std::string mail = t.str();
      // The code starts after the five characters of "code=" and runs to the carriage return that
      // ends the mail's line.
      const auto at = mail.find("code=") + 5;
      code = mail.substr(at, mail.find('\r', at) - at);
    }
    ASSERT_FALSE(code.empty());
    // Here the code travels in the query string, where an access log that prints whole URLs would
    // show it.
    c.raw().Get(("/reset?code=" + code).c_str());
    c.raw().Post("/reset", httplib::Params{{"code", code}, {"password", "newpass-777"}, {"confirm", "newpass-777"}});
    c.Call("POST", "/v1/sessions/refresh", {{"refresh", p.refresh}});
    // Only a part of the password, and below only the first 20 characters of each token, so that a
    // shortened copy in the log is caught too.
    secrets[0] = "hunter2";
    secrets[1] = code;
    secrets[2] = p.access.substr(0, 20);
    secrets[3] = p.refresh.substr(0, 20);
  }
  std::ifstream in(log);
  std::stringstream all;
  all << in.rdbuf();
  const std::string text = all.str();
  // Shows that the requests were logged at all; with an empty log the searches below would prove
  // nothing.
  EXPECT_NE(text.find("POST /reset 200"), std::string::npos) << text;
  for (const std::string& s : secrets) EXPECT_EQ(text.find(s), std::string::npos) << s << " in\n" << text;
  EXPECT_EQ(text.find("newpass"), std::string::npos);
  EXPECT_EQ(text.find("wrong-hunter"), std::string::npos);
}

}  // namespace

// The second server gets a data folder of its own, so the port is the only thing the two contend
// for.
TEST(ServerProcesses, ASecondServerOnATakenPortFailsRatherThanShareIt) {
  Folder f;
  ServerProcess first({"--data", (f.path / "a").string()}, (f.path / "a.log").string());
  const pid_t pid = fork();
  if (pid == 0) {
    const int devnull = ::open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    dup2(devnull, 2);
    const std::string port = std::to_string(first.port());
    execl(QUINCE_SERVER_BIN, QUINCE_SERVER_BIN, "--data", (f.path / "b").c_str(), "--port", port.c_str(), nullptr);
    // Reached only if execl fails. _exit leaves without running the test program's exit handlers
    // in the child, and 127 can't be mistaken for the expected 1.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // WEXITSTATUS means something only after a normal exit, not after a signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

// Both HTTP libraries carry the same calls: the default's every test above, the other's here.
class Library : public ::testing::TestWithParam<std::string> {};

TEST_P(Library, ServesTheCallsTheLimitsAndThePage) {
  Folder f;
  ServerProcess s({"--data", (f.path / "data").string(), "--http", GetParam(), "--insecure-fast-hash"},
                  (f.path / "s.log").string());
  ApiClient c(s.port());
  const auto p = quince::test::SignUp(c, "ada@example.com");
  ASSERT_EQ(c.Call("PUT", "/v1/records/" + p.uid, {{"record", {{"UGems", "7"}}}}, p.access).status, 200);
  const Reply got = c.Call("GET", "/v1/records/" + p.uid, nullptr, p.access);
  EXPECT_EQ(got.body["record"]["UGems"], "7");
  EXPECT_EQ(got.body["version"], 1);
  EXPECT_EQ(c.Call("GET", "/v1/records/" + p.uid, nullptr, "forged").status, 401);
  EXPECT_EQ(c.Call("GET", "/v1/nothing-here").status, 404);
  EXPECT_EQ(c.Call("DELETE", "/v1/health").status, 405);
  // 2 << 20 is 2,097,152 bytes of spaces, sent raw with a valid token so that the size is what
  // gets it refused.
  auto big = c.raw().Put(("/v1/records/" + p.uid).c_str(), {{"Authorization", "Bearer " + p.access}},
                         std::string(2 << 20, ' '), "application/json");
  ASSERT_TRUE(big);
  EXPECT_EQ(big->status, 413);
  // A form body and a query, decoded.
  auto page = c.raw().Post("/reset", "code=no%2Bsuch&password=a+b+c+d+e+f&confirm=a%20b%20c%20d%20e%20f",
                           "application/x-www-form-urlencoded");
  // Both passwords decode to "a b c d e f", one from '+' and the other from %20. Were either left
  // encoded they would differ, and the page would not get as far as the unknown code "no+such".
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 400);
  EXPECT_NE(page->body.find("does not work any more"), std::string::npos) << "the passwords matched once decoded";
  ApiClient again(s.port());
  EXPECT_EQ(again.Call("GET", "/v1/health").status, 200) << "still serving after a refused body";
}

TEST_P(Library, WithACertificateItSpeaksHttpsOnly) {
  Folder f;
  const std::string cert = (f.path / "cert.pem").string(), key = (f.path / "key.pem").string();
  // The certificate is self-signed and names the address the client connects to, so it can serve
  // as its own authority below. -nodes leaves the key without a passphrase.
  ASSERT_EQ(std::system(("openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -days 1 -keyout " + key +
                         " -out " + cert + " > /dev/null 2>&1").c_str()),
            0);
  ServerProcess s({"--data", (f.path / "data").string(), "--cert", cert, "--key", key, "--http", GetParam()},
                  (f.path / "s.log").string());
  httplib::SSLClient tls("127.0.0.1", s.port());
  tls.set_ca_cert_path(cert.c_str());
  tls.enable_server_certificate_verification(true);
  auto r = tls.Get("/v1/health");
  ASSERT_TRUE(r) << httplib::to_string(r.error());
  EXPECT_EQ(r->status, 200);
  auto wrong = tls.Get("/v1/records/someone");
  ASSERT_TRUE(wrong) << "a second request on the same secure connection";
  EXPECT_EQ(wrong->status, 401);
  httplib::Client plain("127.0.0.1", s.port());
  plain.set_read_timeout(2, 0);
  auto p = plain.Get("/v1/health");
  // Either outcome will do: no response at all, or one that is not a 200.
  EXPECT_TRUE(!p || p->status != 200) << "no answer in the clear";
}

INSTANTIATE_TEST_SUITE_P(Http, Library, ::testing::Values("httplib", "beast"),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });
