#pragma once
// The social features in the game scene: the social controller on the player-state object, the
// login, logout and share buttons on the map, friends' avatars on the map, and the open level's
// best scores (the player's and the friends') in the level popup.
class LevelManager;

namespace quince::app {

// "Prefabs/FriendAvatar" and "Prefabs/LeadboardRow".
void RegisterSocialTemplates();
void AddSocialObjects(LevelManager& session);
// What Share tells: the player's best scores of every level added up.
int TotalBestScore();

}  // namespace quince::app
