#include "app/MenuScene.h"

#include "app/SceneKit.h"
#include "audio/MusicBase.h"
#include "audio/SoundBase.h"
#include "platform/engine/GameObject.h"
#include "services/FirebaseDB.h"
#include "ui/GUIEvents.h"
#include "ui/PrivacyPolicy.h"

namespace quince::app {

using engine::Color;
using engine::GameObject;
using engine::Ref;

namespace {

template <class T>
std::function<void()> Call(T* target, void (T::*fn)()) {
  Ref<T> ref(target);
  return [ref, fn] {
    if (ref) (ref.get()->*fn)();
  };
}

void EnsureLongLivedObjects() {
  if (!FirebaseDB::instance) GameObject::Create("FirebaseDB")->AddComponent<FirebaseDB>();
  if (!SoundBase::Instance) GameObject::Create("SoundBase")->AddComponent<SoundBase>();
  if (!MusicBase::Instance) GameObject::Create("Music")->AddComponent<MusicBase>();
}

}  // namespace

void BuildMenuScene() {
  kit::MainCamera(Color::FromRGBA8(110, 200, 240));
  EnsureLongLivedObjects();

  GameObject* canvas = kit::ScreenCanvas("Canvas", 0);
  kit::Picture(kit::Element("Background", canvas, {0.5f, 0.5f}, {0, 0}, {540, 960}), "Sprites/Menu/menu_background");
  kit::Picture(kit::Element("Logo", canvas, {0.5f, 1}, {0, -150}, {230, 230}), "Sprites/Menu/title_fruit");
  kit::Label(kit::Element("Title", canvas, {0.5f, 1}, {0, -325}, {480, 100}), "Quince", 96)->fontStyle =
      render::FontStyle::Bold;

  // Play: the game scene loads behind the bar that appears under the button.
  GameObject* playObj = kit::Element("PlayHolder", canvas, {0.5f, 0.5f}, {0, -40}, {300, 110});
  auto* events = playObj->AddComponent<GUIEvents>();
  kit::Button(playObj, "Play", "Play", {0.5f, 0.5f}, {0, 0}, {300, 110}, Call(events, &GUIEvents::Play),
              "Sprites/Menu/button_play");
  kit::LoadingBar bar = kit::MakeLoadingBar(playObj, "Loading", {0.5f, 0}, {0, -45}, {360, 40});
  bar.root->SetActive(false);
  events->loadingImage = bar.fill;
  events->loadingText = bar.percent;

  GameObject* row = kit::Element("Buttons", canvas, {0.5f, 0}, {0, 235}, {480, 100});
  kit::Button(row, "Settings", "Settings", {0.5f, 0.5f}, {-125, 0}, {220, 84}, Call(events, &GUIEvents::Settings));
  kit::Button(row, "Account", "Account", {0.5f, 0.5f}, {125, 0}, {220, 84}, nullptr);
  GameObject* links = kit::Element("Links", canvas, {0.5f, 0}, {0, 125}, {480, 80});
  kit::Button(links, "Rate", "Rate us", {0.5f, 0.5f}, {-125, 0}, {200, 70}, Call(events, &GUIEvents::RateUs),
              "Sprites/Menu/button_small");
  auto* policy = links->AddComponent<PrivacyPolicy>();
  kit::Button(links, "Privacy", "Privacy", {0.5f, 0.5f}, {125, 0}, {200, 70}, Call(policy, &PrivacyPolicy::PolicyButton),
              "Sprites/Menu/button_small");
}

}  // namespace quince::app
