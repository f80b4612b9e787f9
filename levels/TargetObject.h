#pragma once
// A level's goals. The asset (Resources/Targets/Level<n>.json) is read once and never changed; the
// session plays on deep copies, so every play of a level starts from the asset's counters.
#include <optional>
#include <string>
#include <vector>

#include "levels/LevelFile.h"
#include "levels/LevelTypes.h"
#include "platform/engine/Object.h"
#include "platform/render/Sprite.h"

class TargetIcon;

namespace Quince::Scripts::Targets {

// What a goal is offered: a removed piece (its colour and picture), a removed jelly layer or cell,
// or nothing but the level's score so far (a score goal follows the total).
struct GoalOffer {
  enum class Kind { Nothing, Piece, Jelly };
  Kind kind = Kind::Nothing;
  int color = -1;
  std::string picture;  // the piece's picture name
  int score = 0;
};

class TargetObject {
 public:
  Target type = Target::SCORE;
  // For INGREDIENT goals the picture's name is what identifies the ingredient.
  render::SpritePtr icon;
  int color = 0;
  int targetCount = 0;
  int countCollected = 0;
  // The HUD widget showing this goal, set at run time.
  engine::Ref<TargetIcon> guiObj;

  // Own counters, shared icon and widget.
  TargetObject DeepCopy() const { return *this; }
  bool Done() const { return targetCount - countCollected < 1; }
  int GetCount() const { return targetCount - countCollected; }
  // Offers one removed piece or jelly layer to this goal; true when it counted.
  bool SetOff(const GoalOffer& offer, int c = 1);
};

using TargetList = std::vector<TargetObject>;

class TargetLevel {
 public:
  TargetList targets;

  // Reads and checks a goal asset. A missing file, bad JSON or a malformed record is an error that
  // names the file and the record; `file` is used in the message.
  static std::optional<TargetLevel> FromJson(std::string_view text, const std::string& file, LevelError& error);
  // The asset of a level (Targets/Level<n>); nullopt, with error set, when it is missing or unusable.
  static std::optional<TargetLevel> Load(int level, LevelError& error);
};

}  // namespace Quince::Scripts::Targets
