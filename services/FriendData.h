#pragma once
// One friend of the logged-in player. Shared by the friends list, the friend's map avatar and the
// leaderboard rows, so that a picture that arrives later reaches all of them.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/render/Sprite.h"
#include "services/GameData.h"

struct FriendData {
  std::string userID;      // the game's key for the friend
  std::string SocialID;  // the social network's id
  render::SpritePtr picture;  // none until downloaded
  int level = 0;              // the map level the friend has reached
  engine::Ref<engine::GameObject> avatar;  // the friend's map avatar once made
  std::string name;
  std::vector<UScores> scores;  // the friend's best scores per level

  // The friend's best score on `level`, or nullopt.
  std::optional<int> BestScore(int level) const;
};

using FriendPtr = std::shared_ptr<FriendData>;
