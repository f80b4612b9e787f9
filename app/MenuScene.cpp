/*
 * Builds the main menu in one pass: a camera, a canvas with the title, Play and the other buttons,
 * and a second canvas for the popups. The record, banks and ads come from RunObjects first, so
 * that the widgets can be handed ready pointers. Clicks reach component methods through Call, and
 * the account button gets its action once the account screen exists. Banks and record are bound
 * last, over both finished canvases.
 */
#include "app/MenuScene.h"

#include "app/AccountScreen.h"
#include "app/RunObjects.h"
#include "audio/AudioBanks.h"
#include "audio/SoundBank.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Sprite.h"
#include "services/AdObjects.h"
#include "services/AdsController.h"
#include "services/RecordStore.h"
#include "ui/WidgetKit.h"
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

// Turns a method without arguments into a click handler. The handler keeps a Ref and tests it at
// the click, so a button that outlives its target does nothing instead of calling into a destroyed
// object.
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

// Sounds() and Ensure() are called for their effect: the menu later reads the results through
// run.banks.sounds() and run.ads.controller(). Call this before building any widget that uses
// them.
LongLived EnsureLongLivedObjects(RunObjects& run) {
  RecordStore* store = &run.record.Get();
  EnsureSaveNotice();
  run.banks.Sounds();
  run.ads.Ensure();
  return {store, run.banks.Music().source()};
}

}  // namespace

void BuildMenuScene(RunObjects& run) {
  ui_kit::MainCamera(Color::FromRGBA8(110, 200, 240));
  const LongLived kept = EnsureLongLivedObjects(run);
  sound::AudioSource* music = kept.music;

  GameObject* canvas = ui_kit::ScreenCanvas("Canvas", 0);
  ui_kit::Art(ui_kit::Element(canvas, "Background", {0.5f, 0.5f}, {0, 0}, {540, 960}), "Sprites/Menu/menu_background");
  ui_kit::Art(ui_kit::Element(canvas, "Logo", {0.5f, 1}, {0, -150}, {230, 230}), "Sprites/Menu/title_fruit");
  // In the display face of every title and button.
  ui_kit::Label(ui_kit::Element(canvas, "Title", {0.5f, 1}, {0, -325}, {480, 100}), "Quince", 96, ui_kit::MenuText())
      ->face = render::FontFace::Display;

  // Play: the game scene loads behind the bar that appears under the button.
  GameObject* playObj = ui_kit::Element(canvas, "PlayHolder", {0.5f, 0.5f}, {0, -40}, {300, 110});
  auto* events = playObj->AddComponent<GUIEvents>();
  ui_kit::PictureButton(playObj, "Play", "Play", {0.5f, 0.5f}, {0, 0}, {300, 110}, Call(events, &GUIEvents::Play),
              "Sprites/Menu/button_play");
  ui_kit::LoadingBar bar = ui_kit::MakeLoadingBar(playObj, "Loading", {0.5f, 0}, {0, -45}, {360, 40});
  bar.root->SetActive(false);
  // MenuAds plays the menu's music, shows the banner and carries the bar Play fills.
  auto* menuAds = canvas->AddComponent<MenuAds>();
  // Play's handler sits in GUIEvents while the bar belongs to MenuAds; this link lets the first
  // reach the second.
  events->menuBar = menuAds;
  menuAds->myaudio = music;
  menuAds->ads = run.ads.controller();
  // There may be no music source, and the clip list may be empty: then the source keeps the clip
  // it had and is still set to loop.
  if (music) {
    if (const auto& loops = GameClips::Get().music; !loops.empty()) music->clip = loops.front();
    music->loop = true;
  }
  menuAds->loadingImage = bar.fill;
  menuAds->loadingText = bar.percent;

  // Who is signed in, between the title and Play.
  render::Text* who =
      ui_kit::Label(ui_kit::Element(canvas, "SignedIn", {0.5f, 1}, {0, -426}, {460, 36}), "", 26, ui_kit::MenuText());
  canvas->AddComponent<SignedInLabel>()->label = who;

  GameObject* row = ui_kit::Element(canvas, "Buttons", {0.5f, 0}, {0, 235}, {480, 100});
  // The two buttons stand 250 apart and are 220 wide, which leaves a gap of 30; a wider button
  // needs new offsets.
  ui_kit::PictureButton(row, "Settings", "Settings", {0.5f, 0.5f}, {-125, 0}, {220, 84},
                        Call(events, &GUIEvents::Settings));
  // Made without an action because the account screen is built further down; its listener is added
  // there.
  render::Button* account =
      ui_kit::PictureButton(row, "Account", "Account", {0.5f, 0.5f}, {125, 0}, {220, 84}, nullptr);
  GameObject* links = ui_kit::Element(canvas, "Links", {0.5f, 0}, {0, 125}, {480, 80});
  ui_kit::PictureButton(links, "Rate", "Rate us", {0.5f, 0.5f}, {-125, 0}, {200, 70}, Call(events, &GUIEvents::RateUs),
              "Sprites/Menu/button_small");
  // Added before the Privacy button, whose handler needs this pointer.
  auto* policy = links->AddComponent<PrivacyPolicy>();

  GameObject* global = ui_kit::ScreenCanvas("CanvasGlobal", 5);
  ui_popups::Settings(global);
  ui_popups::BoostInfo(global);
  ui_popups::HowToPlay(global);
  const AccountScreen accountScreen = BuildAccountScreen(global, kept.store);
  // The small screen handle is copied into the listener, since the local one ends with this
  // function.
  account->onClick.AddListener([accountScreen] { accountScreen.Open(); });
  auto* back = global->AddComponent<MenuBackKey>();
  back->popups = global;
  back->quitPanel = ui_popups::QuitPanel(global, [] { engine::Application::Quit(); }, nullptr);
  // The result of Find is used without a test, so a child named "Tutorial" must already stand on
  // this canvas. Keep this below the popups; the click itself tests the Ref.
  Ref<GameObject> howTo(global->transform().Find("Tutorial")->gameObject());
  ui_kit::PictureButton(canvas, "HowToPlay", "?", {1, 1}, {-56, -140}, {80, 80}, [howTo] {
    if (howTo) howTo->SetActive(true);
  }, "Sprites/Menu/button_small");
  ui_kit::PictureButton(links, "Privacy", "Privacy", {0.5f, 0.5f}, {125, 0}, {200, 70},
                        Call(policy, &PrivacyPolicy::PolicyButton), "Sprites/Menu/button_small");
  // Binding starts from the two roots, so it is kept last, when the widgets made above are already
  // under them. A widget added after this loop would need binding of its own.
  for (GameObject* root : {canvas, global}) {
    BindBanks(root, run.banks.sounds(), run.banks.music());
    BindRecord(root, kept.store);
  }
}

}  // namespace quince::app
