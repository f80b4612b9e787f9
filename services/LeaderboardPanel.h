#pragma once
// The leaderboard panel: when shown, one row per player with a best score on the open level (the
// player and the friends), best first; cleared when hidden.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Resources.h"
#include "platform/render/Graphic.h"

class RecordStore;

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
  std::vector<engine::Ref<LeaderboardRow>> playerIconsList;
  float rowHeight = 64;
  // The record holder, handed down by the builder: the player's own row comes from its record.
  engine::Ref<RecordStore> store;
  // Optional: the panel's title ("Level N"), and the line shown while nobody has a score there.
  engine::Ref<render::Text> title, emptyLabel;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void AddRows();
};
