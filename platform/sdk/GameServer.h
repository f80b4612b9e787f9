#pragma once
// Which back-end the account and cloud services talk to. Unset (the default), they are the local
// services in the data folder; set (`quince --server URL`, a scenario's "server"), they are the
// network services on that quince-server, with their sign-in and queue in the data folder.
#include <memory>
#include <string>

#include "platform/sdk/ServerConnection.h"

namespace sdk {

class GameServer {
 public:
  static void SetUrl(std::string url);
  static std::string Url();
  // The link to the server for the data folder of this moment, made on first use; null while no
  // server is set. Forgotten by ResetDefaultServices.
  static std::shared_ptr<ServerConnection> Connection();
  static void Reset();
  // An address the option takes: http:// or https:// and a host.
  static bool IsValidUrl(const std::string& url);
};

}  // namespace sdk
