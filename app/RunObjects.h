#pragma once
// What the game's root owns for the whole run and hands to every scene's builder: the sound and
// music banks, the ad objects and the record's holder, each made by the first scene that needs it
// and kept across loads.
#include "audio/AudioBanks.h"
#include "services/AdObjects.h"
#include "services/RecordStoreOwner.h"

namespace quince::app {

struct RunObjects {
  AudioBanks banks;
  AdObjects ads;
  RecordStoreOwner record;
};

}  // namespace quince::app
