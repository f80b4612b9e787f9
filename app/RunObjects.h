#pragma once
// What the game's root owns for the whole run and hands to every scene's builder: the sound and
// music banks and the ad objects, each made by the first scene that needs it and kept across loads.
#include "audio/AudioBanks.h"
#include "services/AdObjects.h"

namespace quince::app {

struct RunObjects {
  AudioBanks banks;
  AdObjects ads;
};

}  // namespace quince::app
