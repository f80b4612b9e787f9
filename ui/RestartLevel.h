#pragma once
// Made by the popups' Again button just before the game scene reloads: it outlives the reload,
// starts the same level again (spending a life, or opening the lives shop) and then goes.
#include <string>

#include "audio/AudioBanks.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

class RestartLevel : public engine::Behaviour, public BankUser {
 public:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void StartGame();
  void BuyLifeShop();
  void OnSceneLoaded(int buildIndex, const std::string& name);
  engine::Routine WaitForLoad(std::string sceneName);

  // What Again does: a restart object for `level`, then the active scene again.
  static void AgainFromPopup(int level);

 private:
  int level_ = 0;
  int sceneLoadedToken_ = 0;
};
