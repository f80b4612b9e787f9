/*
 * Drops the default instance of each service, the sign-in configuration and the server link, so
 * the next use builds them anew; the server URL stays set.
 */
#include "platform/sdk/DefaultServices.h"

#include "platform/sdk/Auth.h"
#include "platform/sdk/CloudDatabase.h"
#include "platform/sdk/GameServer.h"
#include "platform/sdk/GoogleSignIn.h"
#include "platform/sdk/SocialNetwork.h"

namespace sdk {

void ResetDefaultServices() {
  CloudDatabase::SetDefaultInstance(nullptr);
  Auth::SetDefaultInstance(nullptr);
  GoogleSignIn::SetDefaultInstance(nullptr);
  GoogleSignIn::Configuration = {};
  SocialNetwork::SetDefaultInstance(nullptr);
  GameServer::Reset();
}

}  // namespace sdk
