#pragma once
// The long-lived ad objects as a scene carries them: "GoogleAdMobController" (the controller with
// its app-open manager) and "RewAdmobManager", with the settings of services/AdSettings.h. Makes
// only what does not exist yet, so every scene may call it.
void EnsureAdObjects();
