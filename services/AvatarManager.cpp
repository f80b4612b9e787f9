#include "services/AvatarManager.h"

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "services/SocialController.h"
#include "services/FriendAvatar.h"

void AvatarManager::Start() { CheckFriendsList(); }

void AvatarManager::CheckFriendsList() {
  for (const FriendPtr& f : SocialController::Friends) CreateAvatar(f);
}

void AvatarManager::CreateAvatar(const FriendPtr& friendData) {
  if (!friendData) return;
  if (!friendData->avatar) {
    const engine::Template* avatarTemplate = engine::Resources::Load("Prefabs/FriendAvatar");
    engine::GameObject* avatar = avatarTemplate ? engine::Instantiate(avatarTemplate, transform().position()) : nullptr;
    if (!avatar) {
      engine::Debug::LogError("The friend avatar template \"Prefabs/FriendAvatar\" is missing.");
      return;
    }
    avatars.emplace_back(avatar);
    friendData->avatar = avatar;
    avatar->transform().SetParent(&transform());
  }
  // Runs for a reused avatar too, which is how a level or name changed by a later reply reaches
  // it.
  if (auto* shown = friendData->avatar->GetComponent<FriendAvatar>()) shown->SetFriendData(friendData);
}
