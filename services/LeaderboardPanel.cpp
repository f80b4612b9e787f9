/*
 * Builds score rows each time the panel is enabled and destroys them when it is disabled. Enabling
 * gathers the player's own score and the friends' best scores into one vector, sorts it, then
 * instantiates the row template for its entries. The created rows are kept in playerIconsList,
 * which is how disabling finds them again.
 */
#include "services/LeaderboardPanel.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/render/RectTransform.h"
#include "services/SocialController.h"
#include "services/RecordStore.h"
#include "services/PlayerAvatar.h"

void LeaderboardPanel::OnEnable() {
  if (auto* own = GetComponent<render::Image>()) own->SetEnabled(false);
  AddRows();
}

void LeaderboardPanel::OnDisable() {
  engine::Debug::Log("Leadboard disable");
  transform().SetLocalPosition({0, -40, 0});
  for (const auto& row : playerIconsList)
    if (row) engine::Destroy(row->gameObject());
  // Emptying the list keeps the next enable from adding its rows behind references to destroyed
  // ones.
  playerIconsList.clear();
}

void LeaderboardPanel::AddRows() {
  const int open = engine::PlayerPrefs::GetInt("OpenLevel");
  struct Entry {
    std::string name;
    int score;
    render::SpritePtr picture;
  };
  std::vector<Entry> entries;
  if (store) {
    const GameData& me = store->data;
    for (const UScores& s : me.Uscore)
      if (s.level == open && s.score > 0) entries.push_back({me.UName == "none" ? "You" : me.UName, s.score, PlayerAvatar::profilePic});
  }
  for (const FriendPtr& f : SocialController::Friends)
    if (auto best = f->BestScore(open)) entries.push_back({f->name, *best, f->picture});
  // The sort is stable, so the player, who is pushed first, stays above a friend with an equal
  // score.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.score > b.score; });
  if (title) title->text = "Level " + std::to_string(open);
  if (emptyLabel) emptyLabel->text = entries.empty() ? "No scores on this level yet" : "";

  for (std::size_t i = 0; i < entries.size() && playerIconPrefab; ++i) {
    engine::GameObject* rowObject = engine::Instantiate(playerIconPrefab, &transform());
    auto* row = rowObject ? rowObject->GetComponent<LeaderboardRow>() : nullptr;
    if (!row) continue;
    // Rows stack downwards from 0: with rowHeight 64 the third entry (i = 2) sits at y = -128.
    if (auto* rect = rowObject->GetComponent<render::RectTransform>())
      rect->SetAnchoredPosition({0, -static_cast<float>(i) * rowHeight});
    if (row->place) row->place->text = std::to_string(i + 1);
    if (row->playerName) row->playerName->text = entries[i].name;
    if (row->score) row->score->text = std::to_string(entries[i].score);
    if (row->icon) {
      row->icon->sprite = entries[i].picture;
      // An entry without a picture gets its icon switched off.
      row->icon->SetEnabled(entries[i].picture != nullptr);
    }
    playerIconsList.emplace_back(row);
  }
}
