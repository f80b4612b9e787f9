/*
 * Runs the game service and its HTTP front inside the calling process, on a thread of its own.
 * StartEmbedded builds the service on SQLite, binds the listener to loopback and only then hands
 * both to EmbeddedServer, which publishes the bound address and starts serving. Destroying the
 * returned object stops the loop and joins the thread.
 */
#include "server/Embedded.h"

#include <chrono>
#include <thread>

#include "platform/engine/WallClock.h"
#include "platform/sdk/Secrets.h"
#include "server/Http.h"

namespace server {
namespace {

class EmbeddedServer final : public sdk::GameServer::Embedded {
 public:
  EmbeddedServer(std::unique_ptr<Service> service, std::unique_ptr<HttpServer> http)
      : service_(std::move(service)), http_(std::move(http)) {
    url_ = "http://127.0.0.1:" + std::to_string(http_->BoundPort());
    service_->SetPublicUrl(url_);
    // Started last, so the address is in place before a request is handled.
    thread_ = std::thread([this] { http_->Run(); });
  }
  ~EmbeddedServer() override {
    http_->Stop();
    thread_.join();
  }
  std::string Url() const override { return url_; }

 private:
  std::unique_ptr<Service> service_;
  // Declared after service_ and so destroyed before it, because the Api inside refers to the
  // service.
  std::unique_ptr<HttpServer> http_;
  std::string url_;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<sdk::GameServer::Embedded> StartEmbedded(const std::filesystem::path& dataDir, std::string* why) {
  try {
    Settings settings;
    settings.outbox = dataDir / "outbox";
    settings.identityKeyOf = [] { return sdk::InstallSecret(); };
    settings.now = [] {
      return std::chrono::duration_cast<std::chrono::seconds>(engine::WallClock::Now().time_since_epoch()).count();
    };
    auto service = std::make_unique<Service>(OpenSqlite((dataDir / "game-server.sqlite3").string()), std::move(settings));
    // One player at a time: a few request threads are plenty.
    auto http = std::make_unique<HttpServer>(*service, Listen{"127.0.0.1", 0, {}, {}, 4, false});
    // EmbeddedServer's constructor reads the port, so binding comes first; the throw ends in the
    // catch below and fills *why.
    if (!http->Bind()) throw std::runtime_error("no loopback port is free");
    return std::make_unique<EmbeddedServer>(std::move(service), std::move(http));
  } catch (const std::exception& e) {
    if (why) *why = e.what();
    return nullptr;
  }
}

}  // namespace server
