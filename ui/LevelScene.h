#pragma once
// The game scene as far as a level needs it, wired as the editor would: the camera with the
// session and its board root, the player record holder, the sound and music banks, the
// player-state object, the game view "Level" with its "Canvas" (the HUD, the boost bar, the
// pre-play banner, the completion banners, the match engine's banner and praise words), the hint
// finder, the popups under "CanvasGlobal", a map stand-in and the map's lives-and-gems bar.
class AdObjects;
class AudioBanks;
class RecordStoreOwner;
class LevelManager;

struct LevelSceneOptions {
  // The record holder saves nothing (tests, the scenario runner).
  bool testRecord = false;
  // Make the sound and music banks where `banks` has none.
  bool withAudio = true;
  // The run's banks, kept across scenes by their owner; without them a scene with audio makes its
  // own for itself.
  AudioBanks* banks = nullptr;
  // The run's ad objects, for the session's and the player's ad calls; none: no ads.
  const AdObjects* ads = nullptr;
  // The owner of the run's record holder, which keeps it across scenes; none: the scene makes a
  // holder for itself.
  RecordStoreOwner* record = nullptr;
};

// Builds the scene; returns its session. Its first frame enters Map (or a level asked for through
// the record's UOpenedLevelTest).
LevelManager* BuildLevelScene(const LevelSceneOptions& options = {});

// Asks the session to skip the map and prepare `level` on its first frame (what `--level N` does).
// Call it once the record holder is awake.
void RequestLevel(LevelManager& session, int level);

// For scene builders, whose behaviours wake after the builder: an object that makes the request
// when it wakes, after the record holder built before it.
void AddLevelRequest(LevelManager& session, int level);
