#pragma once
// What the board asks of the game it is part of, and what it tells it. The session implements this
// and hands it to the board when it makes one, so cells and pieces never look the session up.
#include <string_view>

#include "levels/LevelFile.h"
#include "levels/TargetObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Resources.h"

namespace engine {
class GameObject;
}

class BoardRules {
 public:
  virtual ~BoardRules() = default;

  // The level being played: size, limit, colours, goal kind and ingredients.
  virtual const LevelFields& PlayedLevel() const = 0;
  // The session's copies of the level's goals (new pieces may become ingredients for them).
  virtual const Quince::Scripts::Targets::TargetList& Goals() const = 0;
  // The template a cell makes its new pieces from.
  virtual const engine::Template* PieceTemplate() const = 0;

  // Plays a clip of the sound bank by its name (a random one of a list such as "drop").
  virtual void PlaySound(std::string_view clip) = 0;

  // The top layer of a cell of kind `kind` at `where` was hit; `goalObject` is what a jelly goal
  // counts (the jelly layer, or the layer object itself).
  virtual void LayerHit(SquareTypes kind, engine::Vec3 where, engine::GameObject* goalObject) = 0;
};
