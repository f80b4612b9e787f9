/*
 * Builds ready-configured objects for a scene: a camera, a canvas and interface elements under a
 * parent. Element makes an object with its rectangle, while Picture and Label add a graphic to an
 * object that already exists. Button and MakeLoadingBar combine these steps and return the parts a
 * caller has to change later.
 */
#include "app/SceneKit.h"

#include "platform/engine/Camera.h"
#include "platform/render/Canvas.h"
#include "platform/render/EventSystem.h"
#include "platform/render/RectTransform.h"
#include "platform/render/Sprite.h"

namespace quince::app::kit {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

GameObject* MainCamera(Color background) {
  GameObject* camObj = GameObject::Create("Main Camera");
  camObj->SetTag("MainCamera");
  camObj->transform().SetPosition({0, 0, -15});
  auto* cam = camObj->AddComponent<engine::Camera>();
  // 4 × 960 / 540 = 7.111: counted as half the view's height, this size shows 8 units across in a
  // 540 by 960 window.
  cam->orthographicSize = 7.111111f;
  cam->backgroundColor = background;
  return camObj;
}

GameObject* ScreenCanvas(const std::string& name, int order) {
  render::EventSystem::InstallOnce();
  GameObject* go = GameObject::Create(name);
  auto* c = go->AddComponent<render::Canvas>();
  c->sortingOrder = order;
  c->referenceResolution = {540, 960};
  go->AddComponent<render::GraphicRaycaster>();
  return go;
}

GameObject* Element(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 offset, Vec2 size) {
  GameObject* go = GameObject::Create(name, &parent->transform());
  go->AddComponent<render::RectTransform>()->Place(anchor, offset, size);
  return go;
}

render::Image* Picture(GameObject* go, const std::string& sprite) {
  auto* image = go->AddComponent<render::Image>();
  if (!sprite.empty()) image->sprite = render::Sprites::Load(sprite);
  image->raycastTarget = false;
  return image;
}

render::Text* Label(GameObject* go, const std::string& text, int size, Color color) {
  auto* t = go->AddComponent<render::Text>();
  t->text = text;
  t->fontSize = size;
  t->color = color;
  t->alignment = render::TextAnchor::MiddleCenter;
  t->bestFit = true;
  t->outline = true;
  t->outlineColor = Color::FromRGBA8(60, 28, 70);
  t->outlineWidth = 2;
  // The caption gives up pointer hits; otherwise it would cover the middle of the button beneath
  // it and take the clicks there.
  t->raycastTarget = false;
  return t;
}

render::Button* Button(GameObject* parent, const std::string& name, const std::string& caption, Vec2 anchor, Vec2 offset,
                       Vec2 size, std::function<void()> onClick, const std::string& sprite) {
  GameObject* go = Element(name, parent, anchor, offset, size);
  // Added directly, not through Picture, which would switch raycastTarget off and leave the button
  // no graphic to be hit on.
  go->AddComponent<render::Image>()->sprite = render::Sprites::Load(sprite);
  auto* b = go->AddComponent<render::Button>();
  if (!caption.empty()) {
    // Clear of the face's rounded ends, in the popups' display face.
    GameObject* t = Element("Text", go, {0.5f, 0.5f}, {0, 2}, {size.x - 48, size.y - 22});
    // A button 90 high asks for size 37 (90 × 0.42 = 37.8, cut to a whole number).
    render::Text* label = Label(t, caption, static_cast<int>(size.y * 0.42f));
    label->face = render::FontFace::Display;
  }
  if (onClick) b->onClick.AddListener(std::move(onClick));
  return b;
}

LoadingBar MakeLoadingBar(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size) {
  LoadingBar bar;
  bar.root = Element(name, parent, anchor, offset, size);
  Picture(bar.root, "Sprites/Menu/bar_back");
  // Centred and 12 smaller both ways, so 6 units of the back show on each side: a 400 by 44 bar
  // gets a 388 by 32 fill.
  GameObject* fillObj = Element("Fill", bar.root, {0.5f, 0.5f}, {0, 0}, {size.x - 12, size.y - 12});
  bar.fill = Picture(fillObj, "Sprites/Menu/bar_fill");
  bar.fill->type = render::Image::Type::Filled;
  bar.fill->fillMethod = render::Image::FillMethod::Horizontal;
  // Matches the "0%" below. Nothing links the two, so whoever moves the bar must also set the
  // text.
  bar.fill->fillAmount = 0;
  GameObject* textObj = Element("Percent", bar.root, {0.5f, 0.5f}, {0, 0}, {size.x, size.y - 6});
  bar.percent = Label(textObj, "0%", static_cast<int>(size.y * 0.6f));
  return bar;
}

}  // namespace quince::app::kit
