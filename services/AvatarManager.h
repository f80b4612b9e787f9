#pragma once
// Friends' avatars on the map: one per friend in SocialController::Friends, made from the template
// "Prefabs/FriendAvatar" under this object and kept in the friend's record for reuse.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "services/FriendData.h"

class AvatarManager : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> avatars;

  // Friends known from an earlier visit of the map stand there at once.
  void Start() override;

  void CheckFriendsList();
  void CreateAvatar(const FriendPtr& friendData);
};
