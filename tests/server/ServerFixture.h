/*
 * Runs the HTTP server on a thread of the test process, so a test can reach it through a socket or
 * through the Service object directly. TestServer builds the store, then the service on it, then
 * the HTTP front end, and binds the port before the thread starts, so a constructed server can be
 * called at once. ApiClient turns each call into a Reply, and SignUp uses it to give a test a
 * player with tokens.
 */
#pragma once
// A quince-server inside the test: the service on a fresh store (SQLite in a temporary folder, or a
// fresh database on the shared PostgreSQL cluster), served on a free loopback port, and a client
// that speaks JSON to it.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sodium.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "server/Http.h"
#include "tests/server/PgCluster.h"

namespace quince::test {

// Status 0 means no HTTP answer came; the body keeps its default when the answer is not JSON.
struct Reply {
  int status = 0;
  engine::Json body;
};

class ApiClient {
 public:
  explicit ApiClient(int port) : client_("127.0.0.1", port) {
    client_.set_read_timeout(30, 0);
    client_.set_keep_alive(true);
    client_.set_tcp_nodelay(true);
  }
  // A null body is sent as empty text, GET and DELETE drop the body, and a method not named here
  // goes out as DELETE.
  Reply Call(const std::string& method, const std::string& path, const engine::Json& body = nullptr,
             const std::string& token = {}) {
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    const std::string text = body.is_null() ? std::string() : engine::DumpCompact(body);
    httplib::Result r = method == "GET"      ? client_.Get(path.c_str(), headers)
                        : method == "POST"   ? client_.Post(path.c_str(), headers, text, "application/json")
                        : method == "PUT"    ? client_.Put(path.c_str(), headers, text, "application/json")
                        : method == "PATCH"  ? client_.Patch(path.c_str(), headers, text, "application/json")
                                             : client_.Delete(path.c_str(), headers);
    Reply out;
    if (!r) return out;
    out.status = r->status;
    if (auto j = engine::ParseJson(r->body)) out.body = std::move(*j);
    return out;
  }
  httplib::Client& raw() { return client_; }

 private:
  httplib::Client client_;
};

enum class Store { Sqlite, Postgres };
inline std::string StoreName(const ::testing::TestParamInfo<Store>& i) {
  return i.param == Store::Sqlite ? "Sqlite" : "Postgres";
}

class TestServer {
 public:
  TestServer(Store store, server::Settings settings = {}) {
    char tmpl[] = "/tmp/quince-server-test-XXXXXX";
    dir_ = mkdtemp(tmpl);
    // Zero operations count as unset, and then the memory limit is replaced too, even if the
    // caller set it.
    if (!settings.hashOps) {
      // The password hash at its smallest: the tests are about what is checked, not its cost.
      settings.hashOps = crypto_pwhash_OPSLIMIT_MIN;
      settings.hashMem = crypto_pwhash_MEMLIMIT_MIN;
    }
    if (settings.outbox.empty()) settings.outbox = dir_ / "outbox";
    // The clock is read through this object on each call, so Advance takes effect at once.
    if (!settings.now) settings.now = [this] { return clock_.load(); };
    auto db = store == Store::Sqlite ? server::OpenSqlite((dir_ / "server.sqlite3").string())
                                     : server::OpenPostgres(PgCluster::Shared().NewDatabase());
    service_ = std::make_unique<server::Service>(std::move(db), std::move(settings));
    http_ = std::make_unique<server::HttpServer>(*service_, server::Listen{"127.0.0.1", 0});
    if (!http_->Bind()) throw std::runtime_error("no port for the test server");
    // Port 0 lets the system choose, so the public URL can only be set after Bind; it is set
    // before the thread serves a request.
    service_->SetPublicUrl("http://127.0.0.1:" + std::to_string(http_->BoundPort()));
    thread_ = std::thread([this] { http_->Run(); });
  }
  // The thread must have left Run before the members are destroyed: destroying a joinable
  // std::thread ends the program.
  ~TestServer() {
    http_->Stop();
    thread_.join();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  int port() const { return http_->BoundPort(); }
  ApiClient Client() const { return ApiClient(port()); }
  server::Service& service() { return *service_; }
  const std::filesystem::path& dir() const { return dir_; }
  void Advance(std::int64_t seconds) { clock_ += seconds; }

 private:
  std::filesystem::path dir_;
  // Atomic because the server side reads it while the test's thread advances it.
  std::atomic<std::int64_t> clock_{1'800'000'000};
  std::unique_ptr<server::Service> service_;
  std::unique_ptr<server::HttpServer> http_;
  std::thread thread_;
};

// A signed-up player: its uid and tokens.
struct Player {
  std::string uid, access, refresh, email;
};
// A failed sign-up marks the test failed but does not stop it; the caller gets a Player with empty
// strings.
inline Player SignUp(ApiClient& c, const std::string& email, const std::string& password = "secret-pass") {
  Reply r = c.Call("POST", "/v1/accounts", {{"email", email}, {"password", password}});
  EXPECT_EQ(r.status, 201) << r.body.dump();
  if (r.status != 201) return {};
  return {r.body["uid"], r.body["access"], r.body["refresh"], email};
}

}  // namespace quince::test
