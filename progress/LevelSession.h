#pragma once
// What the player state asks of the level session, which sits above it: the session
// (session/LevelManager) implements this and the scene's root hands it to the player object, so
// this layer never names it.

class LevelSession {
 public:
  virtual ~LevelSession() = default;

  // The session state's name, as the log lines write it.
  virtual const char* StateName() const = 0;
  // In-app sales are on.
  virtual bool InAppsEnabled() const = 0;
};
