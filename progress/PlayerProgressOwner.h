#pragma once
// The game scene's owner of the player's progress. The scene's root makes it before anything that
// shows or spends the progress and hands `progress` to them by reference; made first, it goes last
// when the scene goes (the engine destroys later objects first).
#include "platform/engine/Component.h"
#include "progress/PlayerProgress.h"

class PlayerProgressOwner : public engine::Behaviour {
 public:
  PlayerProgress progress;
};
