#pragma once
// The social features in the game scene: the social controller on the player-state object, the
// login, logout and share buttons on the map, friends' avatars on the map, and the open level's
// best scores (the player's and the friends') in the level popup.
class LevelManager;

class RecordStore;

namespace quince::app {

// "Prefabs/FriendAvatar" and "Prefabs/LeadboardRow".
void RegisterSocialTemplates();
void AddSocialObjects(LevelManager& session);
// What Share tells: the player's best scores of every level added up (0 without a record).
int TotalBestScore(const RecordStore* store);

}  // namespace quince::app
