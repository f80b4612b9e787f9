/*
 * Shows a friend's picture on the map once it exists: a coroutine waits for it, enables frame and
 * image together, then places the avatar.
 */
#include "services/FriendAvatar.h"

#include "platform/engine/GameObject.h"

void FriendAvatar::SetFriendData(FriendPtr friendData) {
  friendData_ = std::move(friendData);
  if (friendData_) StartCoroutine(WaitForPicture());
}

engine::Routine FriendAvatar::WaitForPicture() {
  // The condition looks at friendData_ afresh on each check, so a friend swapped in during the
  // wait is the one shown.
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
  const engine::Transform* node = levelNode ? levelNode(friendData_->level) : nullptr;
  if (!node) return;  // a level the map does not have: the avatar stays where it was made
  const engine::Vec3 at = node->position();
  // Keeps its own z; a node at (3, 2) gives (2.5, 1.5).
  transform().SetPosition({at.x - 0.5f, at.y - 0.5f, transform().position().z});
}

void FriendAvatar::Hide() {
  if (auto* frame = GetComponent<render::SpriteRenderer>()) frame->SetEnabled(false);
  if (image) image->SetEnabled(false);
}

void FriendAvatar::ShowPicture() { StartCoroutine(WaitForPicture()); }
