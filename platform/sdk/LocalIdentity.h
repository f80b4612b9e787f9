#pragma once
// The identity provider behind the local Google-style sign-in and the local social network: its
// players (name, e-mail, picture, friends, and the game progress the network keeps for them) are a
// JSON file in the data folder ("identities.json"), made with a few sample players on first use.
// Signing in asks a chooser (the game shows a small list over the scene) to pick one; the tokens it
// issues are signed with the install secret, so only this machine's account service takes them.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sdk {

struct IdentityScore {
  int level = 0;
  int score = 0;
};

struct IdentityAccount {
  std::string id;
  std::string name;
  std::string firstName;
  std::string email;
  // An address (http, https, file), or a picture under Resources/ ("Sprites/Avatars/mira.svg").
  std::string picture;
  std::vector<std::string> friends;  // ids of other players in the file
  int level = 1;                     // the map level the player has reached
  std::vector<IdentityScore> scores;
};

// What a chooser answered.
struct IdentityChoice {
  enum class Kind { Picked, Cancelled, Failed } kind = Kind::Cancelled;
  IdentityAccount account;  // Picked
  std::string error;        // Failed
};

class LocalIdentity {
 public:
  // Shows the players for a sign-in with `provider` ("Google", "Facebook") and calls `answer`
  // once with the id picked, or nullopt for cancel.
  using Chooser = std::function<void(std::string_view provider, const std::vector<IdentityAccount>& players,
                                     std::function<void(std::optional<std::string> id)> answer)>;

  // engine::Paths::DataDir() / "identities.json".
  static std::filesystem::path AccountsFile();
  // The players; a missing file is made with the sample players. nullopt, with the reason in
  // *error, when the file cannot be read or is not the layout (it is then left as it is).
  static std::optional<std::vector<IdentityAccount>> Load(std::string* error = nullptr);
  static std::vector<IdentityAccount> SamplePlayers();
  static const IdentityAccount* Find(const std::vector<IdentityAccount>& players, std::string_view id);

  // The picture as an address a download can fetch: resource names become "resource://" addresses.
  static std::string PictureUrl(const IdentityAccount& player);

  static void SetChooser(Chooser chooser);
  static bool HasChooser();
  // Loads the players and asks the chooser; `done` runs on the main thread. Without a chooser, or
  // while another choice is open, it fails.
  static void Choose(std::string provider, std::function<void(IdentityChoice)> done);

  // A token for `player`, for the provider `audience`, valid for `lifetime`.
  static std::string IssueToken(std::string_view audience, const IdentityAccount& player,
                                std::chrono::seconds lifetime);
  // The player a token names, if it is ours, for `audience`, unexpired and the player still exists.
  static std::optional<IdentityAccount> CheckToken(std::string_view token, std::string_view audience,
                                                   std::string* why = nullptr, std::int64_t* expiresAt = nullptr);
};

}  // namespace sdk
