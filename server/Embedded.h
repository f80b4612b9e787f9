#pragma once
// quince-server inside the game: without `--server`, the game's accounts and cloud record go to
// this one, on SQLite in the player's data folder, over loopback HTTP, so the game always takes
// the network path. Its clock is the game's wall clock (a scenario's time steps reach the lockouts
// and links), its identity key the install secret our identity provider signs with.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/sdk/GameServer.h"

namespace server {

// Serves `dataDir`/game-server.sqlite3 on 127.0.0.1 and a free port; reset mails go to
// `dataDir`/outbox. Null, with *why, when it cannot start. Fits sdk::GameServer::SetEmbeddedStarter.
std::unique_ptr<sdk::GameServer::Embedded> StartEmbedded(const std::filesystem::path& dataDir, std::string* why);

}  // namespace server
