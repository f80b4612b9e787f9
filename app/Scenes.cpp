/*
 * Registers the start, menu and check scenes with the scene manager, each as a builder to be
 * called later. The start and menu builders work on the caller's run objects by reference, so what
 * those hold is shared between scenes. The check scene is built right here: BuildPlaceholder lays
 * out a small board, sparks and an interface, then hands the moving parts to a
 * PlaceholderDirector. The director animates them from the game clock and plays its tone from a
 * coroutine and from the button.
 */
#include "app/Scenes.h"

#include "app/MenuScene.h"
#include "app/RunObjects.h"
#include "app/StartScene.h"

#include <cmath>
#include <string>

#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/render/Canvas.h"
#include "platform/render/Graphic.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RectTransform.h"
#include "platform/render/Selectable.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/sound/AudioSource.h"
#include "ui/WidgetKit.h"

namespace quince::app {
namespace {
using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// Until the game's own scenes exist: a scene that shows pictures, particles, labels, a button
// and a sound working.
class PlaceholderDirector : public engine::Behaviour {
 public:
  // BuildPlaceholder fills these references in after adding the component. The methods test them
  // before use, so an empty one only leaves its own part still or silent.
  engine::Ref<GameObject> star;
  engine::Ref<render::Image> bar, clock;
  engine::Ref<render::Text> counter;
  engine::Ref<sound::AudioSource> speaker;
  sound::AudioClipPtr tone;
  // Counts the tones handed to the speaker, not the clicks.
  int tonesPlayed = 0;

  // Both Welcome and the button come through here, so they share one count. Without a speaker it
  // returns before counting; without the label it still plays and counts.
  void PlayTone() {
    if (!speaker) return;
    speaker->PlayOneShot(tone);
    ++tonesPlayed;
    if (counter) counter->text = "Tones played: " + std::to_string(tonesPlayed);
    engine::Debug::Log("Placeholder: played a tone.");
  }

  // Waits half a second, then takes the same path as a click, so the label reads "Tones played: 1"
  // even if nobody touches the button.
  engine::Routine Welcome() {
    co_await engine::WaitForSeconds(0.5f);
    PlayTone();
  }

  void Start() override { StartCoroutine(Welcome()); }

  void Update() override {
    // The poses below are worked out from the total time and not added up frame by frame, so a
    // slow or skipped frame causes no drift.
    const float t = static_cast<float>(engine::Time::time());
    if (star) star->transform().SetLocalRotation(-t * 90.0f);
    // The remainder makes the bar refill every 3 seconds and the clock every 2.5. At t = 4.5 the
    // bar shows 1.5 → 0.5, and the clock 1.8 → 0.8.
    if (bar) bar->fillAmount = std::fmod(t / 3.0f, 1.0f);
    if (clock) clock->fillAmount = std::fmod(t / 2.5f, 1.0f);
    if (engine::Input::GetKeyUp(engine::KeyCode::Escape)) engine::Application::Quit();  // the back key
  }
};

// The placeholder's labels: plain text, neither outlined nor shrunk to fit.
ui_kit::TextLook Plain(Color color) {
  ui_kit::TextLook look;
  look.face = render::FontFace::Body;
  look.color = color;
  look.fits = false;
  look.outlined = false;
  return look;
}

void BuildPlaceholder() {
  const Color purple{0.58f, 0.24f, 0.37f, 1};

  GameObject* camObj = GameObject::Create("Main Camera");
  camObj->SetTag("MainCamera");
  camObj->transform().SetPosition({0, 0, -15});
  auto* cam = camObj->AddComponent<engine::Camera>();
  cam->orthographicSize = 4.8f;
  cam->backgroundColor = Color::FromRGBA8(24, 34, 58);

  // A small board: cells, pieces of three shapes over them, a spinning star with sparks.
  GameObject* field = GameObject::Create("GameField");
  const char* gems[] = {"gem_red", "gem_blue", "gem_green"};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col) {
      // Subtracting 1.5 centres the four columns on x = 0: -1.8, -0.6, 0.6 and 1.8. The rows go
      // down from 1.7 to 0.5 and -0.7.
      const Vec3 at{(col - 1.5f) * 1.2f, 1.7f - row * 1.2f, 0};
      GameObject* cell = GameObject::Create("Square", &field->transform());
      cell->transform().SetLocalPosition(at);
      cell->AddComponent<render::SpriteRenderer>()->sprite = render::Sprites::Load("Sprites/Placeholder/tile");
      GameObject* piece = GameObject::Create("Item", &field->transform());
      // The piece shares its cell's x and y, and is set off from it in z and by its sorting order.
      // The orders go on from there: 1 for pieces, 2 for the sparks, 3 for the star.
      piece->transform().SetLocalPosition(at + Vec3{0, 0, -0.2f});
      auto* r = piece->AddComponent<render::SpriteRenderer>();
      // The index is (5 × row + col) % 3, so the rows start at gems 0, 2 and 1, and no two cells
      // side by side or one above the other get the same gem. Row 1 reads 2, 0, 1, 2: green, red,
      // blue, green.
      r->sprite = render::Sprites::Load(std::string("Sprites/Placeholder/") + gems[(row * 4 + col + row) % 3]);
      r->sortingOrder = 1;
    }
  GameObject* star = GameObject::Create("Star", &field->transform());
  // At y = 0.5 the star is level with the middle row, and at x = 0 it lies between the second and
  // third columns.
  star->transform().SetLocalPosition({0, 0.5f, -0.5f});
  star->transform().SetLocalScale({1.4f, 1.4f, 1});
  auto* starRenderer = star->AddComponent<render::SpriteRenderer>();
  starRenderer->sprite = render::Sprites::Load("Sprites/Placeholder/star");
  starRenderer->sortingOrder = 3;
  GameObject* sparks = GameObject::Create("Sparks", &field->transform());
  sparks->transform().SetLocalPosition({0, 0.5f, -0.6f});
  auto* ps = sparks->AddComponent<render::ParticleSystem>();
  ps->startColor = Color::FromRGBA8(255, 226, 120);
  ps->loop = true;
  ps->duration = 1.5f;
  ps->bursts = {{0.0f, 24}};
  ps->rateOverTime = 6;
  ps->startLifetime = 1.2f;
  ps->startSpeed = 2.2f;
  ps->startSize = 0.3f;
  ps->sortingOrder = 2;

  // The interface.
  GameObject* canvasObj = GameObject::Create("Canvas");
  auto* canvas = canvasObj->AddComponent<render::Canvas>();
  canvas->referenceResolution = {540, 960};

  auto* title = ui_kit::Label(ui_kit::Element(canvasObj, "Title", {0.5f, 1}, {0, -70}, {520, 90}), "Quince", 64,
                              Plain(Color::White()));
  title->fontStyle = render::FontStyle::Bold;
  // Plain turned the outline off, so the title switches it back on for itself; the button's
  // caption does the same.
  title->outline = true;
  title->outlineColor = purple;
  title->outlineWidth = 4;
  ui_kit::Label(ui_kit::Element(canvasObj, "Subtitle", {0.5f, 1}, {0, -150}, {500, 60}),
        "Placeholder scene: pictures, text, a button and a sound", 22, Plain(Color::FromRGBA8(200, 214, 240)));

  GameObject* barBack = ui_kit::Element(canvasObj, "Bar", {0.5f, 0}, {0, 300}, {400, 28});
  barBack->AddComponent<render::Image>()->color = Color::FromRGBA8(10, 16, 30);
  GameObject* barFill = GameObject::Create("Fill", &barBack->transform());
  // The fill covers the whole back; how much of it is seen comes from fillAmount, which the
  // director changes, not from its size.
  barFill->AddComponent<render::RectTransform>()->FillParent();
  auto* bar = barFill->AddComponent<render::Image>();
  bar->color = Color::FromRGBA8(120, 220, 120);
  bar->type = render::Image::Type::Filled;

  GameObject* clockObj = ui_kit::Element(canvasObj, "Clock", {0.5f, 0}, {-230, 300}, {44, 44});
  auto* clock = clockObj->AddComponent<render::Image>();
  clock->sprite = render::Sprites::Load("Sprites/Placeholder/gem_red");
  clock->type = render::Image::Type::Filled;
  clock->fillMethod = render::Image::FillMethod::Radial360;
  clock->fillOrigin = 2;

  GameObject* buttonObj = ui_kit::Element(canvasObj, "ButtonTone", {0.5f, 0}, {0, 180}, {300, 90});
  buttonObj->AddComponent<render::Image>()->sprite = render::Sprites::Load("Sprites/Placeholder/button");
  auto* button = buttonObj->AddComponent<render::Button>();
  GameObject* buttonLabel = GameObject::Create("Text", &buttonObj->transform());
  buttonLabel->AddComponent<render::RectTransform>()->FillParent();
  auto* bl = ui_kit::Label(buttonLabel, "Play a tone", 30, Plain(Color::White()));
  bl->outline = true;
  bl->outlineColor = Color::FromRGBA8(120, 60, 10);

  auto* counter = ui_kit::Label(ui_kit::Element(canvasObj, "Counter", {0.5f, 0}, {0, 100}, {500, 40}),
                                "Tones played: 0", 24, Plain(Color::FromRGBA8(255, 226, 120)));

  // The fields are set after AddComponent, so the director must not need them at once. Start only
  // launches Welcome, which first touches the speaker half a second later.
  auto* director = canvasObj->AddComponent<PlaceholderDirector>();
  director->star = star;
  director->bar = bar;
  director->clock = clock;
  director->counter = counter;
  auto* speaker = canvasObj->AddComponent<sound::AudioSource>();
  // The speaker gets no clip of its own: the tone is passed to it on each call in PlayTone.
  speaker->playOnAwake = false;
  director->speaker = speaker;
  director->tone = sound::AudioClip::Tone("tone", 660.0f, 0.25f, 0.4f);
  // The listener holds a Ref instead of the bare pointer and tests it on every click, so a click
  // with no director left does nothing.
  engine::Ref<PlaceholderDirector> d(director);
  button->onClick.AddListener([d] {
    if (d) d->PlayTone();
  });
}

}  // namespace

void RegisterScenes(RunObjects& run) {
  // Only a reference to `run` is captured and nothing is built yet. The start screen is given just
  // the ads, the menu the whole set, and the check scene neither.
  engine::SceneManager::RegisterScene(kStartScene, "start", [&run] { BuildStartScene(run.ads); });
  engine::SceneManager::RegisterScene(kMenuScene, "menu", [&run] { BuildMenuScene(run); });
  engine::SceneManager::RegisterScene(kDemoScene, "demo", BuildPlaceholder);
}

}  // namespace quince::app
