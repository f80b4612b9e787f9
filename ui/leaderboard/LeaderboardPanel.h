#pragma once
// The leaderboard panel: when shown, one row per player with a best score on the open level (the
// player and the friends), best first; cleared when hidden. While the player is signed in on the
// game's server, its board follows when it arrives: the best of everyone, then the friends' (the
// server's and the social network's).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Resources.h"
#include "platform/render/Graphic.h"

namespace sdk {
struct LevelLeaderboard;
}
class RecordStore;
class GameData;

// One row of the panel.
class LeaderboardRow : public engine::Behaviour {
 public:
  engine::Ref<render::Image> icon;
  engine::Ref<render::Text> place, playerName, score;
};

class LeaderboardPanel : public engine::Behaviour {
 public:
  // The row template ("Prefabs/LeadboardRow").
  const engine::Template* playerIconPrefab = nullptr;
  // The section heading template ("Prefabs/LeadboardHeading": a label); without one, no headings.
  const engine::Template* headingPrefab = nullptr;
  std::vector<engine::Ref<LeaderboardRow>> playerIconsList;
  float rowHeight = 64;
  float headingHeight = 44;
  // Rows of each server section at most.
  int topRows = 4, friendRows = 3;
  // The record holder, handed down by the builder: the player's own row comes from its record.
  engine::Ref<RecordStore> store;
  // Optional: the panel's title ("Level N"), and the line shown while nobody has a score there.
  engine::Ref<render::Text> title, emptyLabel;

  void OnEnable() override;
  void OnDisable() override;

  struct Entry {
    std::string place;
    std::string name;
    std::int64_t score = 0;
    render::SpritePtr picture;
  };

 private:
  const GameData* Record() const;  // the player's record, from the store handed down
  void AddRows();
  void ShowServerBoard(const sdk::LevelLeaderboard& board);
  void Clear();
  void AddHeading(const std::string& text, float& y);
  void AddRow(const Entry& entry, float& y);

  std::vector<engine::Ref<engine::GameObject>> headings_;
  unsigned asked_ = 0;  // the answer of the latest ask only
};
