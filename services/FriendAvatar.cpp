#include "services/FriendAvatar.h"

#include "platform/engine/GameObject.h"
#include "progress/LevelsMap.h"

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
  if (!friendData_) return;
  MapLevel* level = LevelsMap::GetLevel(friendData_->level);
  if (!level) return;  // a level the map does not have: the avatar stays where it was made
  const engine::Vec3 at = level->transform().position();
  transform().SetPosition({at.x - 0.5f, at.y - 0.5f, transform().position().z});
}

void FriendAvatar::Hide() {
  if (auto* frame = GetComponent<render::SpriteRenderer>()) frame->SetEnabled(false);
  if (image) image->SetEnabled(false);
}

void FriendAvatar::ShowPicture() { StartCoroutine(WaitForPicture()); }
