#include "platform/sdk/GameServer.h"

#include <mutex>

#include "platform/engine/Paths.h"

namespace sdk {
namespace {
std::mutex g_mutex;
std::string g_url;
std::shared_ptr<ServerConnection> g_connection;
}  // namespace

void GameServer::SetUrl(std::string url) {
  std::lock_guard lock(g_mutex);
  g_url = std::move(url);
  g_connection.reset();
}

std::string GameServer::Url() {
  std::lock_guard lock(g_mutex);
  return g_url;
}

std::shared_ptr<ServerConnection> GameServer::Connection() {
  std::lock_guard lock(g_mutex);
  if (g_url.empty()) return nullptr;
  if (!g_connection) {
    ServerConnection::Settings s;
    s.url = g_url;
    s.sessionFile = engine::Paths::DataDir() / "server.session";
    g_connection = std::make_shared<ServerConnection>(s);
  }
  return g_connection;
}

void GameServer::Reset() {
  std::lock_guard lock(g_mutex);
  g_connection.reset();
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
