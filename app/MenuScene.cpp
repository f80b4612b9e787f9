#include "app/MenuScene.h"

#include "app/AccountScreen.h"
#include "app/RunObjects.h"
#include "app/SceneKit.h"
#include "audio/AudioBanks.h"
#include "audio/SoundBank.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Sprite.h"
#include "services/AdObjects.h"
#include "services/AdsController.h"
#include "services/RecordStore.h"
#include "ui/menu/MenuAds.h"
#include "platform/engine/Application.h"
#include "ui/GUIEvents.h"
#include "ui/MenuBackKey.h"
#include "ui/PrivacyPolicy.h"
#include "ui/SaveNotice.h"
#include "ui/SignedInLabel.h"
#include "ui/Popups.h"
#include "ui/SceneFlowPopups.h"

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

// The record, the banks and the ads live on across scenes.
struct LongLived {
  // A holder made here wakes only once the scene is built: the screens are handed this one.
  RecordStore* store;
  sound::AudioSource* music;  // the music bank's source
};

LongLived EnsureLongLivedObjects(RunObjects& run) {
  RecordStore* store = &run.record.Get();
  EnsureSaveNotice();
  run.banks.Sounds();
  run.ads.Ensure();
  return {store, run.banks.Music().source()};
}

}  // namespace

void BuildMenuScene(RunObjects& run) {
  kit::MainCamera(Color::FromRGBA8(110, 200, 240));
  const LongLived kept = EnsureLongLivedObjects(run);
  sound::AudioSource* music = kept.music;

  GameObject* canvas = kit::ScreenCanvas("Canvas", 0);
  kit::Picture(kit::Element("Background", canvas, {0.5f, 0.5f}, {0, 0}, {540, 960}), "Sprites/Menu/menu_background");
  kit::Picture(kit::Element("Logo", canvas, {0.5f, 1}, {0, -150}, {230, 230}), "Sprites/Menu/title_fruit");
  // In the display face of every title and button.
  kit::Label(kit::Element("Title", canvas, {0.5f, 1}, {0, -325}, {480, 100}), "Quince", 96)->face = render::FontFace::Display;

  // Play: the game scene loads behind the bar that appears under the button.
  GameObject* playObj = kit::Element("PlayHolder", canvas, {0.5f, 0.5f}, {0, -40}, {300, 110});
  auto* events = playObj->AddComponent<GUIEvents>();
  kit::Button(playObj, "Play", "Play", {0.5f, 0.5f}, {0, 0}, {300, 110}, Call(events, &GUIEvents::Play),
              "Sprites/Menu/button_play");
  kit::LoadingBar bar = kit::MakeLoadingBar(playObj, "Loading", {0.5f, 0}, {0, -45}, {360, 40});
  bar.root->SetActive(false);
  // MenuAds plays the menu's music, shows the banner and carries the bar Play fills.
  auto* menuAds = canvas->AddComponent<MenuAds>();
  events->menuBar = menuAds;
  menuAds->myaudio = music;
  menuAds->ads = run.ads.controller();
  if (music) {
    if (const auto& loops = GameClips::Get().music; !loops.empty()) music->clip = loops.front();
    music->loop = true;
  }
  menuAds->loadingImage = bar.fill;
  menuAds->loadingText = bar.percent;

  // Who is signed in, between the title and Play.
  render::Text* who = kit::Label(kit::Element("SignedIn", canvas, {0.5f, 1}, {0, -426}, {460, 36}), "", 26);
  canvas->AddComponent<SignedInLabel>()->label = who;

  GameObject* row = kit::Element("Buttons", canvas, {0.5f, 0}, {0, 235}, {480, 100});
  kit::Button(row, "Settings", "Settings", {0.5f, 0.5f}, {-125, 0}, {220, 84}, Call(events, &GUIEvents::Settings));
  render::Button* account = kit::Button(row, "Account", "Account", {0.5f, 0.5f}, {125, 0}, {220, 84}, nullptr);
  GameObject* links = kit::Element("Links", canvas, {0.5f, 0}, {0, 125}, {480, 80});
  kit::Button(links, "Rate", "Rate us", {0.5f, 0.5f}, {-125, 0}, {200, 70}, Call(events, &GUIEvents::RateUs),
              "Sprites/Menu/button_small");
  auto* policy = links->AddComponent<PrivacyPolicy>();

  GameObject* global = kit::ScreenCanvas("CanvasGlobal", 5);
  ui_popups::Settings(global);
  ui_popups::BoostInfo(global);
  ui_popups::HowToPlay(global);
  const AccountScreen accountScreen = BuildAccountScreen(global, kept.store);
  account->onClick.AddListener([accountScreen] { accountScreen.Open(); });
  auto* back = global->AddComponent<MenuBackKey>();
  back->popups = global;
  back->quitPanel = ui_popups::QuitPanel(global, [] { engine::Application::Quit(); }, nullptr);
  Ref<GameObject> howTo(global->transform().Find("Tutorial")->gameObject());
  kit::Button(canvas, "HowToPlay", "?", {1, 1}, {-56, -140}, {80, 80}, [howTo] {
    if (howTo) howTo->SetActive(true);
  }, "Sprites/Menu/button_small");
  kit::Button(links, "Privacy", "Privacy", {0.5f, 0.5f}, {125, 0}, {200, 70}, Call(policy, &PrivacyPolicy::PolicyButton),
              "Sprites/Menu/button_small");
  for (GameObject* root : {canvas, global}) {
    BindBanks(root, run.banks.sounds(), run.banks.music());
    BindRecord(root, kept.store);
  }
}

}  // namespace quince::app
