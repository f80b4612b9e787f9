#include "app/GameSceneFlow.h"

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "session/LevelManager.h"
#include "ui/AspectCamera.h"
#include "ui/Background.h"
#include "ui/HandTutorial.h"
#include "ui/SceneFlowPopups.h"
#include "ui/TutorialManager.h"

namespace quince::app {

using engine::GameObject;

namespace {

// Between the ordinary pieces (2) and the raised cells (4).
constexpr int kOverlayOrder = 3;
constexpr int kHandOrder = 20;
constexpr int kBackgroundOrder = -20;
constexpr int kBackgroundPictures = 5;

void AddBackground(LevelManager& session) {
  if (!session.Level) return;
  GameObject* go = GameObject::Create("Background", &session.Level->transform());
  go->transform().SetLocalPosition({0, 0, 10});
  auto* r = go->AddComponent<render::SpriteRenderer>();
  r->sortingOrder = kBackgroundOrder;
  auto* background = go->AddComponent<Background>();
  for (int i = 0; i < kBackgroundPictures; ++i)
    background->pictures.push_back(render::Sprites::Load("Sprites/Backgrounds/level_" + std::to_string(i)));
  r->sprite = background->pictures.front();
}

// Under the game view, so the overlay goes with the level when the map shows.
void AddTutorial(LevelManager& session) {
  if (!session.Level) return;
  GameObject* managerObj = GameObject::Create("TutorialManager", &session.Level->transform());
  auto* manager = managerObj->AddComponent<TutorialManager>();

  GameObject* overlay = GameObject::Create("Tutorial", &managerObj->transform());
  overlay->transform().SetLocalPosition({0, 0, -1});
  // The veil is one colour: a plain fill 50 world units across, where the picture would be
  // rasterised at 3054 × 3054 (37 MB, twice over while it is made) to be mostly clipped away.
  GameObject* veil = GameObject::Create("Dim", &overlay->transform());
  veil->transform().SetLocalScale({50, 50, 1});
  auto* dim = veil->AddComponent<render::SpriteRenderer>();
  dim->sprite = render::Sprites::White();
  dim->color = engine::Color::FromRGBA8(10, 15, 36, 158);  // Tutorial/dim.svg's #0a0f24 at 0.62
  dim->sortingOrder = kOverlayOrder;

  GameObject* hand = GameObject::Create("Hand", &overlay->transform());
  auto* handRenderer = hand->AddComponent<render::SpriteRenderer>();
  handRenderer->sprite = render::Sprites::Load("Sprites/Tutorial/hand", 110.0f);
  handRenderer->sortingOrder = kHandOrder;
  hand->AddComponent<HandTutorial>()->tutorialManager = manager;

  overlay->SetActive(false);
  manager->tutorial = overlay;
}

}  // namespace

void AddSceneFlowObjects(LevelManager& session, bool tutorial) {
  if (GameObject* player = GameObject::Find("InitScript"))
    if (!player->GetComponent<AspectCamera>()) player->AddComponent<AspectCamera>();
  AddBackground(session);
  if (tutorial) AddTutorial(session);
  // The settings' "How to play" opens the pictures of the menu here too.
  if (GameObject* global = GameObject::Find("CanvasGlobal")) ui_popups::HowToPlay(global);
}

}  // namespace quince::app
