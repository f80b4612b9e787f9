#pragma once
// The social network SDK as the game uses it: initialise, log in with read or publish permissions,
// log out, the access token, graph requests and feed sharing. Every callback runs on the main
// thread. LocalSocialNetwork answers from our identity provider's players.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Json.h"

namespace sdk {

struct AccessToken {
  std::string UserId;
  std::string TokenString;
  std::vector<std::string> Permissions;
  std::chrono::system_clock::time_point ExpirationTime;
};

// A login, graph or share result: an error text, a cancelled flag, the raw reply and the reply
// parsed (an object; empty when the reply is not one).
struct SocialResult {
  std::string Error;
  bool Cancelled = false;
  std::string RawResult;
  engine::Json ResultDictionary = engine::Json::object();
};
using SocialResultPtr = std::shared_ptr<const SocialResult>;  // null: no result at all
using SocialCallback = std::function<void(SocialResultPtr)>;

struct FeedPost {
  std::string toId;
  std::string link;
  std::string linkName;
  std::string linkCaption;
  std::string linkDescription;
  std::string picture;
  std::string mediaSource;
};

enum class HttpMethod { GET, POST };

class SocialNetwork {
 public:
  virtual ~SocialNetwork() = default;

  static std::shared_ptr<SocialNetwork> DefaultInstance();
  static void SetDefaultInstance(std::shared_ptr<SocialNetwork> sdk);

  virtual bool IsInitialized() const = 0;
  // onInitComplete runs once the SDK is ready; onHideGame(shown) when the SDK covers or uncovers
  // the game.
  virtual void Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideGame) = 0;
  virtual void ActivateApp() = 0;
  virtual bool IsLoggedIn() const = 0;
  virtual std::optional<AccessToken> CurrentAccessToken() const = 0;
  virtual std::string AppId() const = 0;
  virtual void LogInWithReadPermissions(std::vector<std::string> permissions, SocialCallback callback) = 0;
  virtual void LogInWithPublishPermissions(std::vector<std::string> permissions, SocialCallback callback) = 0;
  virtual void LogOut() = 0;
  // `callback` may be empty.
  virtual void FeedShare(FeedPost post, SocialCallback callback) = 0;
  // `query` is a path with an optional query ("/me?fields=first_name").
  virtual void API(std::string query, HttpMethod method, SocialCallback callback) = 0;
};

}  // namespace sdk
