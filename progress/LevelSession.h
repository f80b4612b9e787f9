#pragma once
// What the player state asks of the level session, which sits above it: the session
// (session/LevelManager) implements this and the scene's root hands it to the player object, so
// this layer never names it.

class LevelSession {
 public:
  virtual ~LevelSession() = default;

  // The session state's name, as the log lines write it.
  virtual const char* StateName() const = 0;
  // The out-of-moves offer is up (the state PreFailed).
  virtual bool OfferingMoreMoves() const = 0;
  // The level being played or last read (0 before the first).
  virtual int LevelNumber() const = 0;
  // Reads the level chosen in "OpenLevel" into the session (LoadLevel).
  virtual bool LoadChosenLevel() = 0;
  // In-app sales are on.
  virtual bool InAppsEnabled() const = 0;
};
