#pragma once
// Which back-end the account and cloud services talk to. Set (`quince --server URL`, a scenario's
// "server"), they are the network services on that quince-server; unset, the same network services
// on a server run inside the game on the data folder of the moment (started by the hook the program
// installs; without one, the local services in the data folder). The sign-in and the queue of saves
// are kept in the data folder either way.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/sdk/ServerConnection.h"

namespace sdk {

class GameServer {
 public:
  // A server running inside the game: stopped when dropped.
  struct Embedded {
    virtual ~Embedded() = default;
    virtual std::string Url() const = 0;
  };
  // Starts one on `dataDir`; null, with *why, when it cannot.
  using EmbeddedStarter = std::function<std::unique_ptr<Embedded>(const std::filesystem::path& dataDir, std::string* why)>;

  static void SetUrl(std::string url);
  static std::string Url();
  static void SetEmbeddedStarter(EmbeddedStarter starter);
  // The link to the server for the data folder of this moment, made on first use (the embedded
  // server started with it); null while neither a server nor a starter is set, or the embedded
  // server could not start. Forgotten by ResetDefaultServices.
  static std::shared_ptr<ServerConnection> Connection();
  static void Reset();
  // An address the option takes: http:// or https:// and a host.
  static bool IsValidUrl(const std::string& url);
};

}  // namespace sdk
