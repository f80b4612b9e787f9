/*
 * Turns mouse input into presses, clicks and selection. Process runs in the engine's input phase:
 * a press looks up the control under the pointer through SelectableAt, Raycast and RaycastAll, and
 * the release looks it up again to decide on a click. Two pieces of state last between frames, the
 * control held down and the selected object. Typing goes to the selected object's input field.
 */
#include "platform/render/EventSystem.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/render/Canvas.h"
#include "platform/render/Graphic.h"
#include "platform/render/RectTransform.h"
#include "platform/render/Selectable.h"
#include "platform/render/SpriteRenderer.h"

namespace render {
using engine::Vec2;

namespace {
engine::Ref<Selectable> g_pressed;
engine::Ref<engine::GameObject> g_selected;

bool RaycasterOn(Canvas* c) {
  auto* r = c->GetComponent<GraphicRaycaster>();
  return r && r->isActiveAndEnabled();
}

// Canvases that take the pointer, topmost first: screen-space ones over world-space ones.
std::vector<Canvas*> CanvasesTopFirst() {
  // Drawing order is back to front, so it is reversed to put the topmost canvas first.
  std::vector<Canvas*> screen = Canvas::ScreenCanvasesInOrder();
  std::reverse(screen.begin(), screen.end());
  std::vector<Canvas*> world;
  for (Canvas* c : Canvas::all())
    if (c->gameObject() && c->isActiveAndEnabled() && c->isRootCanvas() && c->renderMode == RenderMode::WorldSpace)
      world.push_back(c);
  // Front to back: higher layer, then higher order, then the canvas created later.
  std::stable_sort(world.begin(), world.end(), [](Canvas* a, Canvas* b) {
    const int la = SortingLayer::GetLayerValueFromName(a->sortingLayerName);
    const int lb = SortingLayer::GetLayerValueFromName(b->sortingLayerName);
    if (la != lb) return la > lb;
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder > b->sortingOrder;
    return a->gameObject()->creationSerial() > b->gameObject()->creationSerial();
  });
  screen.insert(screen.end(), world.begin(), world.end());
  return screen;
}
}  // namespace

std::vector<Graphic*> EventSystem::RaycastAll(Vec2 screen) {
  // Hit tests use the elements' rectangles, so layouts are brought up to date first.
  Canvas::UpdateAllLayouts();
  std::vector<Graphic*> hits;
  std::vector<Graphic*> drawn;
  for (Canvas* c : CanvasesTopFirst()) {
    if (!RaycasterOn(c)) continue;
    drawn.clear();
    c->VisitGraphics([&](Graphic& g) { drawn.push_back(&g); });
    // Later graphics cover earlier ones, so walking the drawing order backwards puts the topmost
    // hit first.
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
      Graphic* g = *it;
      if (!g->raycastTarget) continue;
      if (RectTransform* rt = g->rectTransform(); rt && rt->ContainsScreenPoint(screen)) hits.push_back(g);
    }
  }
  return hits;
}

Graphic* EventSystem::Raycast(Vec2 screen) {
  auto hits = RaycastAll(screen);
  return hits.empty() ? nullptr : hits.front();
}

bool EventSystem::IsPointerOverGameObject() { return Raycast(engine::Input::mousePosition()) != nullptr; }

// Only the topmost hit counts: a raycast target with no control above it in the hierarchy blocks
// controls behind it. A disabled control is passed over and the climb goes on to its parents. The
// result may be non-interactable, so Process checks that itself.
Selectable* EventSystem::SelectableAt(Vec2 screen) {
  Graphic* top = Raycast(screen);
  for (engine::Transform* t = top ? &top->transform() : nullptr; t; t = t->parent())
    if (auto* s = t->gameObject()->GetComponent<Selectable>(); s && s->isActiveAndEnabled()) return s;
  return nullptr;
}

engine::GameObject* EventSystem::currentSelectedGameObject() { return g_selected.get(); }

void EventSystem::SetSelectedGameObject(engine::GameObject* obj) {
  if (g_selected.get() == obj) return;
  engine::GameObject* old = g_selected.get();
  // Stored before the callbacks run, so a handler that asks for the selection already sees the new
  // object.
  g_selected = obj;
  if (old)
    if (auto* s = old->GetComponent<Selectable>()) s->OnDeselect();
  if (obj)
    if (auto* s = obj->GetComponent<Selectable>()) s->OnSelect();
}

bool EventSystem::wantsTextInput() {
  engine::GameObject* sel = g_selected.get();
  auto* field = sel ? sel->GetComponent<InputField>() : nullptr;
  return field && field->isFocused();
}

void EventSystem::Process() {
  const Vec2 p = engine::Input::mousePosition();
  if (engine::Input::GetMouseButtonDown(0)) {
    Selectable* s = SelectableAt(p);
    if (s && s->IsInteractable()) {
      g_pressed = s;
      s->OnPointerDown();
      SetSelectedGameObject(s->gameObject());
    } else {
      // Pressing empty space or a control that is not interactable drops the selection.
      SetSelectedGameObject(nullptr);
    }
  }
  if (engine::Input::GetMouseButtonUp(0) && g_pressed) {
    Selectable* s = g_pressed.get();
    // Cleared before the callbacks, so the press is already over when they run.
    g_pressed.Reset();
    s->OnPointerUp();
    // Dragging off the control before releasing gives it a pointer-up but no click.
    if (SelectableAt(p) == s && s->IsInteractable()) s->OnPointerClick();
  }
  if (engine::GameObject* sel = g_selected.get()) {
    if (auto* field = sel->GetComponent<InputField>()) {
      if (field->isActiveAndEnabled())
        field->ProcessTyping();
      else
        SetSelectedGameObject(nullptr);  // a hidden field loses the focus
    }
  }
}

void EventSystem::InstallOnce() {
  static bool installed = false;
  // A second registration would handle each press twice a frame.
  if (installed) return;
  installed = true;
  engine::Engine::Get().AddSystem(engine::Phase::Input, [] { Process(); });
}

}  // namespace render
