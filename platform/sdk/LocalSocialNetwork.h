#pragma once
// The social network kept on this machine. Logging in shows our identity provider's chooser; the
// access token it issues is signed with the install secret and kept (owner-only) for the next
// start. Graph requests are answered from the players file: "/me?fields=…", "/{id}/picture?…",
// "me/friends?fields=…" (each friend with the level reached and the best scores the network keeps
// for the game) and "/me/objects/object". A feed share appends the post, one JSON line, to the feed
// file. The players' pictures are published under the picture folder by id.
#include <filesystem>
#include <mutex>

#include "platform/sdk/SocialNetwork.h"

namespace sdk {

class LocalSocialNetwork final : public SocialNetwork {
 public:
  struct Settings {
    std::filesystem::path tokenFile;  // social.session
    std::filesystem::path feedFile;   // feed.jsonl
    // Each player's picture as "<pictureDir>/<id>/picture", so that a picture address made from the
    // id (the network's picture host) can be fetched.
    std::filesystem::path pictureDir;  // social/
    std::string appId = "quince-local";
    std::chrono::seconds tokenLifetime{std::chrono::hours(24 * 60)};
  };
  static Settings DefaultSettings();  // in engine::Paths::DataDir()

  explicit LocalSocialNetwork(Settings settings = DefaultSettings());

  bool IsInitialized() const override;
  void Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideGame) override;
  void ActivateApp() override {}
  bool IsLoggedIn() const override;
  std::optional<AccessToken> CurrentAccessToken() const override;
  std::string AppId() const override { return settings_.appId; }
  void LogInWithReadPermissions(std::vector<std::string> permissions, SocialCallback callback) override;
  void LogInWithPublishPermissions(std::vector<std::string> permissions, SocialCallback callback) override;
  void LogOut() override;
  void FeedShare(FeedPost post, SocialCallback callback) override;
  void API(std::string query, HttpMethod method, SocialCallback callback) override;

  const Settings& settings() const { return settings_; }

 private:
  void LogIn(std::vector<std::string> permissions, SocialCallback callback);
  void PublishPictures();
  // The logged-in player's token if it still checks out; a token that does not is dropped.
  std::optional<AccessToken> ValidToken(std::string* why = nullptr);

  Settings settings_;
  mutable std::mutex mutex_;
  bool initialized_ = false;
  std::optional<AccessToken> token_;
};

}  // namespace sdk
