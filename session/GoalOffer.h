#pragma once
// How the session shows a removed scene object to the goals: a piece by its colour and picture, a
// jelly layer or cell as jelly, anything else (or nothing) as no more than the score so far.
#include "levels/TargetObject.h"

namespace engine {
class GameObject;
}

Quince::Scripts::Targets::GoalOffer GoalOfferFor(const engine::GameObject* removed);
