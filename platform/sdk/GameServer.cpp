/*
 * Decides which server the network services talk to and keeps one shared link to it. Connection
 * makes the link on demand, starting the embedded server when no URL is set; SetUrl and Reset drop
 * both, so the next call builds them again. One mutex guards all of this state.
 */
#include "platform/sdk/GameServer.h"

#include <mutex>

#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"

namespace sdk {
namespace {
std::mutex g_mutex;
std::string g_url;
GameServer::EmbeddedStarter g_starter;
std::unique_ptr<GameServer::Embedded> g_embedded;
std::shared_ptr<ServerConnection> g_connection;
}  // namespace

void GameServer::SetUrl(std::string url) {
  // Declared before the lock, so it is destroyed after it: the old server stops with the mutex
  // already released.
  std::unique_ptr<Embedded> stopped;
  std::lock_guard lock(g_mutex);
  g_url = std::move(url);
  g_connection.reset();
  stopped = std::move(g_embedded);
}

void GameServer::SetEmbeddedStarter(EmbeddedStarter starter) {
  std::lock_guard lock(g_mutex);
  g_starter = std::move(starter);
}

std::string GameServer::Url() {
  std::lock_guard lock(g_mutex);
  return g_url;
}

std::shared_ptr<ServerConnection> GameServer::Connection() {
  std::lock_guard lock(g_mutex);
  if (g_connection) return g_connection;
  std::string url = g_url;
  if (url.empty()) {
    if (!g_starter) return nullptr;
    std::string why;
    // Runs with the mutex held, so the starter must not call GameServer's locking functions. A
    // failure caches nothing, and the next call tries again.
    g_embedded = g_starter(engine::Paths::DataDir(), &why);
    if (!g_embedded) {
      engine::Debug::LogError("The game's own server could not start (" + why + "); the accounts and the cloud record stay in the data folder.");
      return nullptr;
    }
    url = g_embedded->Url();
  }
  {
    ServerConnection::Settings s;
    s.url = url;
    s.onDevice = g_embedded != nullptr;
    s.sessionFile = engine::Paths::DataDir() / "server.session";
    g_connection = std::make_shared<ServerConnection>(s);
  }
  return g_connection;
}

void GameServer::Reset() {
  std::unique_ptr<Embedded> stopped;
  std::lock_guard lock(g_mutex);
  g_connection.reset();
  stopped = std::move(g_embedded);
}

bool GameServer::IsValidUrl(const std::string& url) {
  for (const char* scheme : {"http://", "https://"}) {
    const std::string s = scheme;
    if (url.rfind(s, 0) == 0 && url.size() > s.size() && url.size() <= 2048 &&
        url.find_first_of(" \t\r\n\"'<>\\") == std::string::npos)
      return true;
  }
  return false;
}

}  // namespace sdk
