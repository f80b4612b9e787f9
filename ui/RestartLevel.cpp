/*
 * Carries a level number across a scene load and starts that level on the other side.
 * AgainFromPopup makes the object before it asks for the load, so the object is there to hear the
 * scene-loaded event. That event starts WaitForLoad, which waits for the session and calls
 * StartGame, then destroys the object.
 */
#include "ui/RestartLevel.h"

#include "audio/SoundBase.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "progress/InitScript.h"
#include "session/LevelManager.h"
#include "ui/popups/PopupSupport.h"

void RestartLevel::Awake() { engine::DontDestroyOnLoad(gameObject()); }

// The handler holds a Ref, so a call after this object is gone does nothing. The token lets
// OnDisable remove it.
void RestartLevel::OnEnable() {
  engine::Ref<RestartLevel> self(this);
  sceneLoadedToken_ = engine::SceneManager::AddSceneLoaded([self](int index, const std::string& name) {
    if (self) self->OnSceneLoaded(index, name);
  });
}

void RestartLevel::OnDisable() {
  engine::Debug::Log("restart object off");
  engine::SceneManager::RemoveSceneLoaded(sceneLoadedToken_);
  sceneLoadedToken_ = 0;
}

void RestartLevel::OnSceneLoaded(int, const std::string& name) { StartCoroutine(WaitForLoad(name)); }

// The name is taken by value because the coroutine outlives the event call that passed it.
engine::Routine RestartLevel::WaitForLoad(std::string sceneName) {
  co_await engine::WaitUntil([] { return static_cast<bool>(LevelManager::THIS); });
  if (sceneName != "game") co_return;
  // Made before the reload, so no builder handed it the banks: the new scene's session has them.
  soundBank = LevelManager::THIS->sounds;
  engine::Debug::Log("restart");
  StartGame();
  engine::Destroy(gameObject());
}

void RestartLevel::StartGame() {
  InitScript* player = InitScript::Instance.get();
  if (player && player->GetLife() >= 1) {
    player->SpendLife(1);
    LevelManager::THIS->StartLevel(level_);
  } else {
    BuyLifeShop();
  }
}

void RestartLevel::BuyLifeShop() {
  PlaySound(&SoundBase::click);
  InitScript* player = InitScript::Instance.get();
  // With lives already at the cap the shop stays shut.
  if (player && player->progress().lives() < player->progress().settings.capOfLife)
    if (engine::GameObject* shop = popup_support::Global("LiveShop")) shop->SetActive(true);
}

void RestartLevel::AgainFromPopup(int level) {
  engine::GameObject::Create("RestartLevel")->AddComponent<RestartLevel>()->level_ = level;
  engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().buildIndex);
}
