#include "services/FriendAvatar.h"

#include "platform/engine/GameObject.h"

void FriendAvatar::SetFriendData(FriendPtr friendData) {
  friendData_ = std::move(friendData);
  if (friendData_) StartCoroutine(WaitForPicture());
}

engine::Routine FriendAvatar::WaitForPicture() {
  co_await engine::WaitUntil([this] { return friendData_ && friendData_->picture; });
  if (auto* frame = GetComponent<render::SpriteRenderer>()) frame->SetEnabled(true);
  if (image) {
    image->sprite = friendData_->picture;
    image->SetEnabled(true);
  }
  SetPosition();
}

void FriendAvatar::SetPosition() {
  if (!friendData_ || !mapLevelPosition) return;
  const std::optional<engine::Vec3> level = mapLevelPosition(friendData_->level);
  if (!level) return;  // a level the map does not have: the avatar stays where it was made
  const float z = transform().position().z;
  transform().SetPosition({level->x - 0.5f, level->y - 0.5f, z});
}

void FriendAvatar::Hide() {
  if (auto* frame = GetComponent<render::SpriteRenderer>()) frame->SetEnabled(false);
  if (image) image->SetEnabled(false);
}

void FriendAvatar::ShowPicture() { StartCoroutine(WaitForPicture()); }
