/*
 * Draws the house ads over the game and takes the input meant for them. InstallOnce adds a step to
 * the engine's input phase; on each run it ticks the active HouseAdService and passes it to Frame,
 * which builds the canvas if it is missing, handles the close button and copies the service's
 * screen state onto the objects. The service decides what is shown; the objects, held in g_parts,
 * only mirror it.
 */
#include "platform/sdk/HouseAdLayer.h"

#include <cmath>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/render/Canvas.h"
#include "platform/render/Graphic.h"
#include "platform/render/RectTransform.h"
#include "platform/sdk/HouseAds.h"

namespace sdk {
namespace {
using engine::Color;
using engine::GameObject;
using engine::Vec2;

// Sizes in canvas units of the 540 × 960 reference view (1.5 units per density-independent pixel).
constexpr Vec2 kBannerSize{480, 75};
constexpr Vec2 kRectangleSize{HouseAdLayer::kRectangleWidth, HouseAdLayer::kRectangleHeight};
constexpr int kSortingOrder = 1000;

struct Creative {
  const char* picture;
  const char* title;
  const char* body;
};

// Each full-screen kind advertises one of the game's own features.
Creative CreativeFor(FullScreenKind kind) {
  switch (kind) {
    case FullScreenKind::Interstitial:
      return {"Sprites/Ads/ad_interstitial", "99 levels to explore",
              "Travel the map, earn three stars on every level and see where the road leads."};
    case FullScreenKind::Rewarded:
      return {"Sprites/Ads/ad_rewarded", "Watch and earn",
              "Stay to the end of this video for lives, gems or extra moves."};
    case FullScreenKind::AppOpen:
      return {"Sprites/Ads/ad_app_open", "Welcome back!",
              "Your lives kept refilling while you were away. Ready for the next level?"};
  }
  return {"", "", ""};
}

// The offset counts from the anchor point in the parent, with {0, 0} at the bottom left and {1, 1}
// at the top right: the close button's {1, 1} and {-18, -18} set it 18 units in from the top right
// corner.
GameObject* Part(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 offset, Vec2 size) {
  GameObject* go = GameObject::Create(name, &parent->transform());
  go->AddComponent<render::RectTransform>()->Place(anchor, offset, size);
  return go;
}

GameObject* FullPart(const std::string& name, GameObject* parent) {
  GameObject* go = GameObject::Create(name, &parent->transform());
  go->AddComponent<render::RectTransform>()->FillParent();
  return go;
}

// Pictures ignore the pointer unless told otherwise, so in the full-screen ad the backdrop takes
// the presses.
render::Image* Picture(GameObject* go, const char* sprite, bool takesPointer = false) {
  auto* img = go->AddComponent<render::Image>();
  img->sprite = render::Sprites::Load(sprite);
  img->raycastTarget = takesPointer;
  return img;
}

// Best fit lets a long text shrink to stay in its box, down to size 10.
render::Text* Caption(GameObject* go, const std::string& text, int size, render::TextAnchor align) {
  auto* t = go->AddComponent<render::Text>();
  t->text = text;
  t->fontSize = size;
  t->color = Color::White();
  t->alignment = align;
  t->bestFit = true;
  t->minFontSize = 10;
  t->outline = true;
  t->outlineColor = Color::FromRGBA8(40, 20, 70);
  t->raycastTarget = false;
  return t;
}

// The small "Ad" mark every ad carries.
void AdMark(GameObject* parent, Vec2 anchor, Vec2 offset) {
  GameObject* mark = Part("AdMark", parent, anchor, offset, {44, 24});
  mark->AddComponent<render::Image>()->color = Color::FromRGBA8(255, 204, 18);
  mark->GetComponent<render::Image>()->raycastTarget = false;
  auto* t = Caption(FullPart("Text", mark), "Ad", 16, render::TextAnchor::MiddleCenter);
  t->color = Color::FromRGBA8(60, 30, 0);
  t->outline = false;
}

struct Parts {
  engine::Ref<GameObject> root, banner, rectangle, full, close;
  engine::Ref<render::Image> picture;
  engine::Ref<render::Text> title, body, countdown, testMark;
};
Parts g_parts;


// Every position but TopLeft lands at the top centre.
void Place(GameObject* go, Vec2 size, AdPosition position) {
  auto* rt = go->GetComponent<render::RectTransform>();
  if (position == AdPosition::TopLeft)
    rt->Place({0, 1}, {0, 0}, size);
  else
    rt->Place({0.5f, 1}, {0, 0}, size);
}

void Build() {
  GameObject* root = GameObject::Create(HouseAdLayer::kObjectName);
  // Keeps the canvas across scene loads; Frame builds it again only when the root is missing.
  engine::DontDestroyOnLoad(root);
  auto* canvas = root->AddComponent<render::Canvas>();
  canvas->sortingOrder = kSortingOrder;
  canvas->referenceResolution = {540, 960};
  root->AddComponent<render::GraphicRaycaster>();
  root->AddComponent<HouseAdLayer>();
  // Starts from empty references, so none from an earlier canvas remains when Build runs again.
  g_parts = {};
  g_parts.root = root;

  GameObject* banner = Part("Banner", root, {0.5f, 1}, {0, 0}, kBannerSize);
  Picture(banner, "Sprites/Ads/ad_banner");
  Caption(Part("Text", banner, {0, 0.5f}, {138, 0}, {290, 62}), "New boosts: stripes, packages and colour bombs!",
          22, render::TextAnchor::MiddleLeft);
  AdMark(banner, {1, 1}, {-6, -6});
  g_parts.banner = banner;

  GameObject* rect = Part("Rectangle", root, {0, 1}, {0, 0}, kRectangleSize);
  Picture(rect, "Sprites/Ads/ad_rectangle");
  Caption(Part("Text", rect, {0.5f, 0}, {0, 15}, {410, 70}), "Clear the jelly, free the ingredients!", 28,
          render::TextAnchor::MiddleCenter);
  AdMark(rect, {1, 1}, {-8, -8});
  g_parts.rectangle = rect;

  // The full-screen ad: a backdrop that takes every press, the picture, its texts and the close button.
  GameObject* full = FullPart("FullScreen", root);
  auto* backdrop = full->AddComponent<render::Image>();
  backdrop->color = Color::FromRGBA8(12, 8, 28);
  backdrop->raycastTarget = true;
  GameObject* pictureObj = FullPart("Picture", full);
  // Only the first picture: Frame swaps it for the one of the kind on show.
  g_parts.picture = Picture(pictureObj, "Sprites/Ads/ad_interstitial");
  g_parts.picture->preserveAspect = true;
  // The texts sit on the dark band at the foot of the pictures, below their drawings.
  g_parts.title = Caption(Part("Title", full, {0.5f, 0}, {0, 215}, {480, 80}), "", 48, render::TextAnchor::MiddleCenter);
  g_parts.body = Caption(Part("Body", full, {0.5f, 0}, {0, 95}, {460, 110}), "", 26, render::TextAnchor::MiddleCenter);
  g_parts.countdown =
      Caption(Part("Countdown", full, {0, 1}, {24, -28}, {280, 56}), "", 28, render::TextAnchor::MiddleLeft);
  g_parts.testMark =
      Caption(Part("TestMark", full, {0.5f, 1}, {0, -110}, {300, 40}), "Test ad", 26, render::TextAnchor::MiddleCenter);
  AdMark(full, {0, 1}, {24, -90});
  // The button has no click handler: Frame tests the pointer against its rectangle.
  GameObject* close = Part("Close", full, {1, 1}, {-18, -18}, {72, 72});
  Picture(close, "Sprites/Ads/ad_close");
  g_parts.close = close;
  g_parts.full = full;

  banner->SetActive(false);
  rect->SetActive(false);
  full->SetActive(false);
}

// Frame calls this on every run, so the object is touched only when its state really changes.
void SetActive(const engine::Ref<GameObject>& go, bool on) {
  if (go && go->activeSelf() != on) go->SetActive(on);
}

}  // namespace

// Tells the service when the game leaves or returns to the foreground; with no active service
// nothing happens.
void HouseAdLayer::OnApplicationPause(bool paused) {
  if (auto service = HouseAdService::Active())
    service->NotifyAppState(paused ? AppState::Background : AppState::Foreground);
}

// Null until Frame has built the canvas.
GameObject* HouseAdLayer::Find() { return g_parts.root.get(); }

void HouseAdLayer::InstallOnce() {
  // A second system would tick the service and run Frame twice per frame.
  static bool installed = false;
  if (installed) return;
  installed = true;
  engine::Engine::Get().AddSystem(engine::Phase::Input, [] {
    auto service = HouseAdService::Active();
    if (!service) {
      // Releases a hold left by an ad that was open when the service went away; Frame, which
      // otherwise does it, is not reached.
      engine::Time::SetHeld(false);
      return;
    }
    // Ticked first, so that Frame shows the state for this frame's time.
    service->Tick(engine::Time::unscaledTime());
    Frame(*service);
  });
}

void HouseAdLayer::Frame(HouseAdService& service) {
  if (!g_parts.root) Build();
  HouseAdScreen s = service.Screen();
  // The press that closes the ad is the ad's too: nothing under it sees it.
  const bool fullScreenAtStart = s.fullScreen.has_value();

  if (s.fullScreen && s.closeShown && g_parts.close) {
    // The hit test below needs the button's current rectangle, so the layout is brought up to date
    // first.
    render::Canvas::UpdateAllLayouts();
    auto* rt = g_parts.close->GetComponent<render::RectTransform>();
    const bool pressed = engine::Input::GetMouseButtonDown(0) && rt->ContainsScreenPoint(engine::Input::mousePosition());
    // After a close the state is read again, so the rest of this call hides the ad and lets game
    // time run in the same frame.
    if ((pressed || engine::Input::GetKeyUp(engine::KeyCode::Escape)) && service.CloseFullScreen()) s = service.Screen();
  }
  // Comes after the close test, which still has to read the press itself.
  if (fullScreenAtStart) engine::Input::Consume();
  engine::Time::SetHeld(s.fullScreen.has_value());

  SetActive(g_parts.banner, s.banner);
  if (s.banner) Place(g_parts.banner.get(), kBannerSize, s.bannerPosition);
  SetActive(g_parts.rectangle, s.rectangle);
  if (s.rectangle) Place(g_parts.rectangle.get(), kRectangleSize, s.rectanglePosition);
  SetActive(g_parts.full, s.fullScreen.has_value());
  if (!s.fullScreen) return;

  const Creative c = CreativeFor(*s.fullScreen);
  // The names are compared so that a sprite is loaded when the kind of ad changes or none is set,
  // not on every frame.
  if (g_parts.picture && (!g_parts.picture->sprite || g_parts.picture->sprite->name != c.picture))
    g_parts.picture->sprite = render::Sprites::Load(c.picture);
  if (g_parts.title) g_parts.title->text = c.title;
  if (g_parts.body) g_parts.body->text = c.body;
  SetActive(g_parts.close, s.closeShown);
  if (g_parts.testMark) g_parts.testMark->gameObject()->SetActive(s.testAd);
  if (g_parts.countdown) {
    // Seconds are rounded up: 3.2 left shows 4. Taking off 1e-6 first keeps a tiny floating-point
    // excess from adding a second: 3.0000001 shows 3, not 4. The text stays empty for an app-open
    // ad and for an interstitial that can already be closed.
    std::string text;
    if (*s.fullScreen == FullScreenKind::Rewarded)
      text = "Reward in " + std::to_string(static_cast<int>(std::ceil(s.rewardSecondsLeft - 1e-6))) + " s";
    else if (*s.fullScreen == FullScreenKind::Interstitial && !s.closeShown)
      text = "Close in " + std::to_string(static_cast<int>(std::ceil(service.settings().interstitialCloseAfter - s.fullScreenSeconds - 1e-6))) + " s";
    g_parts.countdown->text = text;
  }
}

}  // namespace sdk
