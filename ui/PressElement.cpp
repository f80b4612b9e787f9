/*
 * Turns slash-separated paths into interface objects and back, lists what the screen shows, and
 * plays a mouse click on a control. Press first asks PressableAt, which gives a reason and no
 * control unless a press at the element's centre would land on that very control. Only then is the
 * mouse state in engine::Input changed, with the caller's frame callback run after the press and
 * again after the release.
 */
#include "ui/PressElement.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/render/Canvas.h"
#include "platform/render/EventSystem.h"
#include "platform/render/Graphic.h"
#include "platform/render/RectTransform.h"
#include "platform/render/Selectable.h"
#include "ui/popups/PopupBase.h"

namespace ui {
namespace {
engine::Vec2 Centre(const render::RectTransform& rect) {
  const engine::Rect r = rect.screenRect();
  return {r.x + r.width / 2, r.y + r.height / 2};
}
}  // namespace

// "A/B/C" splits into the root name "A" and the rest "B/C", which goes to Transform::Find. Without
// a slash the whole path is the root name. When several roots share a name, one without the wanted
// child is passed over and the search goes on.
engine::GameObject* FindByPath(std::string_view path) {
  const auto slash = path.find('/');
  const std::string_view root = path.substr(0, slash);
  for (const auto& obj : engine::Engine::Get().objects()) {
    if (!obj || obj->name() != root || obj->transform().parent()) continue;
    if (slash == std::string_view::npos) return obj.get();
    if (engine::Transform* t = obj->transform().Find(path.substr(slash + 1))) return t->gameObject();
  }
  return nullptr;
}

std::string PathOf(const engine::GameObject& go) {
  std::string path = go.name();
  for (const engine::Transform* t = go.transform().parent(); t; t = t->parent()) path = t->gameObject()->name() + "/" + path;
  return path;
}

// Looks only at direct children of each canvas, so a popup nested deeper is not listed.
std::vector<std::string> OpenPopups() {
  std::vector<std::string> out;
  for (render::Canvas* canvas : render::Canvas::ScreenCanvasesInOrder())
    for (engine::GameObject* child : canvas->transform().children())
      if (auto* popup = child->GetComponent<PopupBase>(); popup && child->activeInHierarchy() && !popup->closing())
        out.push_back(child->name());
  return out;
}

std::vector<std::pair<std::string, std::string>> ShownLabels() {
  std::vector<std::pair<std::string, std::string>> out;
  render::Canvas::UpdateAllLayouts();
  for (render::Canvas* canvas : render::Canvas::ScreenCanvasesInOrder())
    canvas->VisitGraphics([&](render::Graphic& g) {
      // Fully transparent text counts as not shown.
      if (auto* text = dynamic_cast<render::Text*>(&g); text && !text->text.empty() && text->drawColor().a > 0)
        out.emplace_back(PathOf(*text->gameObject()), text->text);
    });
  return out;
}

render::Selectable* PressableAt(std::string_view path, std::string& why) {
  const std::string name(path);
  engine::GameObject* go = FindByPath(path);
  if (!go) {
    why = "\"" + name + "\" does not exist";
    return nullptr;
  }
  if (!go->activeInHierarchy()) {
    why = "\"" + name + "\" is hidden";
    return nullptr;
  }
  auto* control = go->GetComponent<render::Selectable>();
  auto* rect = go->GetComponent<render::RectTransform>();
  if (!control || !rect) {
    why = "\"" + name + "\" is not a button";
    return nullptr;
  }
  if (!control->IsInteractable()) {
    why = "\"" + name + "\" cannot be pressed now (not interactable)";
    return nullptr;
  }
  // Layout comes before the centre is read, so the hit test uses current positions.
  render::Canvas::UpdateAllLayouts();
  const engine::Vec2 centre = Centre(*rect);
  render::Selectable* reached = render::EventSystem::SelectableAt(centre);
  // A different control here, such as one lying over the centre, would take the press instead.
  if (reached != control) {
    render::Graphic* top = render::EventSystem::Raycast(centre);
    why = "\"" + name + "\" is covered" +
          (top ? " by \"" + PathOf(*top->gameObject()) + "\"" : std::string(" (its canvas takes no presses)"));
    return nullptr;
  }
  return control;
}

bool Press(std::string_view path, const std::function<void()>& frame, std::string& why) {
  render::Selectable* control = PressableAt(path, why);
  if (!control) return false;
  // No null check: PressableAt has already required a RectTransform.
  auto* rect = control->gameObject()->GetComponent<render::RectTransform>();
  engine::Input::SetMousePosition(Centre(*rect));
  // The button stays down for one whole frame and is released for the next, so the press and the
  // release are seen separately. The control is not touched after the first frame, as its handler
  // may destroy it. True means the click was sent, whatever the handler did.
  engine::Input::SetMouseButton(0, true);
  frame();
  engine::Input::SetMouseButton(0, false);
  frame();
  return true;
}

}  // namespace ui
