/*
 * Shows short messages to the player on a banner with its own canvas. Text comes either from Tell
 * or from Update, which polls engine::SaveStatus; both set the label, zero the timer and show the
 * panel. Update then counts the time and hides the panel. Only the panel is switched on and off,
 * so the root stays active and the polling goes on while nothing is shown.
 */
#include "ui/SaveNotice.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SaveStatus.h"
#include "platform/engine/Time.h"
#include "platform/render/Canvas.h"
#include "platform/render/Graphic.h"
#include "platform/render/RectTransform.h"

using engine::Color;
using engine::GameObject;

engine::Ref<SaveNotice> SaveNotice::Instance;

void SaveNotice::Awake() {
  // The first instance wins; a later one destroys its whole object.
  if (Instance && Instance.get() != this) {
    engine::Destroy(gameObject());
    return;
  }
  Instance = this;
  engine::DontDestroyOnLoad(gameObject());
}

void SaveNotice::OnDestroy() {
  // A destroyed duplicate must not clear the reference to the instance still in use.
  if (Instance.get() == this) Instance.Reset();
}

void SaveNotice::Tell(const std::string& message) {
  SaveNotice* notice = Instance.get();
  if (!notice) return;
  engine::Debug::Log("Told the player: " + message);
  if (notice->label) notice->label->text = message;
  // Restarts the count: with showSeconds at 4, a message told 3 seconds into another stays its own
  // full 4 seconds.
  notice->shownFor_ = 0;
  if (notice->panel) notice->panel->SetActive(true);
}

void SaveNotice::Update() {
  if (engine::SaveStatus::TakeNotice()) {
    engine::Debug::Log("Told the player: progress could not be saved (" + engine::SaveStatus::LastError() + ").");
    if (label) label->text = kMessage;
    shownFor_ = 0;
    if (panel) panel->SetActive(true);
  }
  if (!panel || !panel->activeSelf()) return;
  // Real time: a paused game (time scale 0) still takes the banner away.
  shownFor_ += engine::Time::unscaledDeltaTime();
  if (shownFor_ >= showSeconds) panel->SetActive(false);
}

void EnsureSaveNotice() {
  if (SaveNotice::Instance) return;
  GameObject* root = GameObject::Create("SaveNotice");
  auto* canvas = root->AddComponent<render::Canvas>();
  canvas->sortingOrder = 100;  // over every popup
  canvas->referenceResolution = {540, 960};

  GameObject* panel = GameObject::Create("Banner", &root->transform());
  // Below the banner ad along the top edge (the ad layer is drawn over every canvas).
  panel->AddComponent<render::RectTransform>()->Place({0.5f, 1}, {0, -84}, {500, 100});
  auto* back = panel->AddComponent<render::Image>();
  back->color = Color::FromRGBA8(150, 30, 40, 235);
  back->raycastTarget = false;  // it tells, it does not block play

  GameObject* text = GameObject::Create("Text", &panel->transform());
  text->AddComponent<render::RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {470, 84});
  auto* label = text->AddComponent<render::Text>();
  label->text = SaveNotice::kMessage;
  label->fontSize = 30;
  label->bestFit = true;
  label->color = Color::White();
  label->alignment = render::TextAnchor::MiddleCenter;
  label->raycastTarget = false;
  panel->SetActive(false);

  // Added last, once the banner is built and hidden. The two pointers are set after the component
  // exists, which is why its methods test them for null. Both point into this root's own children.
  auto* notice = root->AddComponent<SaveNotice>();
  notice->panel = panel;
  notice->label = label;
}
