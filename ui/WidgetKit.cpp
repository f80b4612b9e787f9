/*
 * Builds interface objects in layers: Element places an object, Label, Art, Picture and Sliced put
 * a graphic on it, and the buttons, the balance capsule and the loading bar combine these. The
 * graphic makers each add a new component, so they are given a fresh element. The kit keeps no
 * state of its own; callers get plain pointers to what was made and do later updates through them.
 * Labels and decorative pictures do not take the pointer, which leaves presses to the button
 * faces.
 */
#include "ui/WidgetKit.h"

#include <algorithm>

#include "platform/engine/Camera.h"
#include "platform/render/Canvas.h"
#include "platform/render/EventSystem.h"
#include "platform/render/RectTransform.h"
#include "platform/render/Sprite.h"
#include "ui/ButtonLook.h"
#include "ui/Counter_.h"

namespace ui_kit {

using engine::Color;

namespace {

// The result becomes part of a picture name ("button_" + "green"), so a new colour needs its
// button and round pictures, each with a "_pressed" twin.
const char* ColourName(Colour c) {
  switch (c) {
    case Colour::Green: return "green";
    case Colour::Orange: return "orange";
    case Colour::Blue: return "blue";
    case Colour::Red: return "red";
    case Colour::Purple: return "purple";
  }
  return "green";
}

// Both states come from one base name: "button_red" loads "Sprites/UI/button_red" and
// "Sprites/UI/button_red_pressed". `content` is the caption or icon that belongs to the face.
void AddPressedLook(render::Button* button, render::Image* face, const std::string& picture, GameObject* content) {
  auto* look = button->gameObject()->AddComponent<ButtonLook>();
  look->control = button;
  look->face = face;
  look->normal = Sprite(picture);
  look->pressed = Sprite(picture + "_pressed");
  look->content = content;
  // The face's own picture shows the press; no grey tint over it.
  button->pressedColor = Color::White();
}

}  // namespace

// ---- the scene ----

GameObject* MainCamera(Color background) {
  GameObject* camObj = GameObject::Create("Main Camera");
  camObj->SetTag("MainCamera");
  camObj->transform().SetPosition({0, 0, -15});
  auto* cam = camObj->AddComponent<engine::Camera>();
  cam->orthographicSize = 7.111111f;
  cam->backgroundColor = background;
  return camObj;
}

GameObject* ScreenCanvas(const std::string& name, int order) {
  render::EventSystem::InstallOnce();
  GameObject* go = GameObject::Create(name);
  auto* c = go->AddComponent<render::Canvas>();
  c->sortingOrder = order;
  // Offsets and sizes given to elements under this canvas are in units of this 540 x 960 screen,
  // not in device pixels.
  c->referenceResolution = {540, 960};
  go->AddComponent<render::GraphicRaycaster>();
  return go;
}

// ---- elements ----

GameObject* Element(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size) {
  // A null parent is allowed and gives an element without one; Cover, by contrast, needs a parent.
  GameObject* go = GameObject::Create(name, parent ? &parent->transform() : nullptr);
  go->AddComponent<render::RectTransform>()->Place(anchor, offset, size);
  return go;
}

GameObject* Cover(GameObject* parent, const std::string& name) {
  GameObject* go = GameObject::Create(name, &parent->transform());
  go->AddComponent<render::RectTransform>()->FillParent();
  return go;
}

// ---- labels ----

TextLook MenuText(Color color) {
  // `wrap` stays unset, so Label wraps this text because of its body face. A caller that changes
  // the face has to settle the wrapping as well, as PictureButton does.
  TextLook look;
  look.face = render::FontFace::Body;
  look.color = color;
  look.outline = Color::FromRGBA8(60, 28, 70);
  look.outlineWidth = 2;
  look.minSize = 10;
  return look;
}

render::Text* Label(GameObject* go, const std::string& text, int size, const TextLook& look) {
  auto* t = go->AddComponent<render::Text>();
  t->text = text;
  t->fontSize = size;
  t->face = look.face;
  t->fontStyle = look.style;
  t->color = look.color;
  t->alignment = look.align;
  t->wrap = look.wrap.value_or(look.face == render::FontFace::Body);
  if (look.fits) {
    t->bestFit = true;
    // For example, size 30 may shrink to 15, while size 12 stops at 8 because half of it would be
    // 6.
    t->minFontSize = look.minSize > 0 ? look.minSize : std::max(8, size / 2);
  }
  if (look.outlined) {
    t->outline = true;
    t->outlineColor = look.outline;
    t->outlineWidth = look.outlineWidth > 0 ? look.outlineWidth : (size >= 30 ? 3.0f : 2.0f);
  }
  // A label lets the pointer through to whatever lies under it, such as a button's face.
  t->raycastTarget = false;
  return t;
}

render::Text* Label(GameObject* go, const std::string& text, int size, render::FontFace face, Color color) {
  TextLook look;
  look.face = face;
  look.color = color;
  return Label(go, text, size, look);
}

render::Text* CounterLabel(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size,
                           int fontSize, render::FontFace face) {
  GameObject* go = Element(parent, name, anchor, offset, size);
  // Empty until the Counter_ on this same object fills it in, which is why `name` is a key here
  // and not free text.
  render::Text* text = Label(go, "", fontSize, face);
  go->AddComponent<Counter_>()->targetDiscriptions = {"Score %n points", "Clear all the jelly",
                                                      "Bring the ingredients down", "Collect the pieces shown"};
  return text;
}

// ---- pictures ----

render::SpritePtr Sprite(const std::string& name) { return render::Sprites::Load("Sprites/UI/" + name); }

render::Image* Picture(GameObject* go, const std::string& name) {
  // The empty name makes Art add the image without loading anything; the picture is then found by
  // its short name, where Art itself takes the full path.
  render::Image* img = Art(go, "");
  img->sprite = Sprite(name);
  img->preserveAspect = true;
  return img;
}

render::Image* Art(GameObject* go, const std::string& sprite) {
  auto* img = go->AddComponent<render::Image>();
  if (!sprite.empty()) img->sprite = render::Sprites::Load(sprite);
  img->raycastTarget = false;
  return img;
}

// Unlike Art, this leaves the pointer setting alone, so the picture can serve as a button's face.
// Callers that want mere decoration turn it off themselves, as Balance does.
render::Image* Sliced(GameObject* go, const std::string& name, float border) {
  auto* img = go->AddComponent<render::Image>();
  img->sprite = Sprite(name);
  img->type = render::Image::Type::Sliced;
  img->sliceBorder = border;
  return img;
}

// ---- buttons ----

render::Button* TextButton(GameObject* parent, const std::string& name, const std::string& caption, Colour colour,
                           Vec2 anchor, Vec2 offset, Vec2 size, const std::string& labelName) {
  GameObject* go = Element(parent, name, anchor, offset, size);
  const std::string picture = std::string("button_") + ColourName(colour);
  render::Image* face = Sliced(go, picture, 34);
  auto* button = go->AddComponent<render::Button>();
  // The caption sits on the face, above the lip, clear of the face's rounded ends.
  GameObject* text = Element(go, labelName, {0.5f, 0.5f}, {0, 4}, {size.x - 44, size.y - 26});
  // The caption is 42% of the button's height, capped at 34: a height of 60 gives 25, and a height
  // of 100 would give 42 but gets 34.
  Label(text, caption, static_cast<int>(std::min(34.0f, size.y * 0.42f)));
  AddPressedLook(button, face, picture, text);
  return button;
}

render::Button* IconButton(GameObject* parent, const std::string& name, const std::string& icon, Colour colour,
                           Vec2 anchor, Vec2 offset, float diameter) {
  GameObject* go = Element(parent, name, anchor, offset, {diameter, diameter});
  const std::string picture = std::string("round_") + ColourName(colour);
  auto* face = go->AddComponent<render::Image>();
  face->sprite = Sprite(picture);
  auto* button = go->AddComponent<render::Button>();
  // The icon takes 58% of the face and sits slightly above its middle: a diameter of 100 gives a
  // 58-unit icon raised by 3.
  GameObject* glyph = Element(go, "Icon", {0.5f, 0.5f}, {0, diameter * 0.03f}, {diameter * 0.58f, diameter * 0.58f});
  Picture(glyph, icon);
  AddPressedLook(button, face, picture, glyph);
  return button;
}

// `sprite` is a full path, not a short name as in the other buttons. No ButtonLook is added, so
// there is no second picture for the press and the button keeps its own pressed tint.
render::Button* PictureButton(GameObject* parent, const std::string& name, const std::string& caption, Vec2 anchor,
                              Vec2 offset, Vec2 size, std::function<void()> onClick, const std::string& sprite) {
  GameObject* go = Element(parent, name, anchor, offset, size);
  go->AddComponent<render::Image>()->sprite = render::Sprites::Load(sprite);
  auto* b = go->AddComponent<render::Button>();
  if (!caption.empty()) {
    // Clear of the face's rounded ends, in the popups' display face.
    GameObject* t = Element(go, "Text", {0.5f, 0.5f}, {0, 2}, {size.x - 48, size.y - 22});
    TextLook look = MenuText();
    look.face = render::FontFace::Display;
    // Set by hand because the display face would otherwise keep the caption on one line.
    look.wrap = true;
    Label(t, caption, static_cast<int>(size.y * 0.42f), look);
  }
  // An empty function is left out, since calling one would throw; such a button can still get its
  // handler later through OnClick.
  if (onClick) b->onClick.AddListener(std::move(onClick));
  return b;
}

// The button returned is the "+" child, not the capsule, so a click handler added to it does not
// cover the icon or the number.
render::Button* Balance(GameObject* parent, const std::string& name, const std::string& icon,
                        const std::string& counter, Vec2 anchor, Vec2 offset) {
  GameObject* go = Element(parent, name, anchor, offset, {172, 52});
  Sliced(go, "panel_inner", 24)->raycastTarget = false;
  Picture(Element(go, "Icon", {0, 0.5f}, {-8, 0}, {56, 56}), icon);
  // Measured from the capsule's left edge, the icon ends at 48, the number runs from 52 to 128,
  // and the "+" starts at 172 + 6 - 44 = 134, so the three do not overlap.
  CounterLabel(go, counter, {0, 0.5f}, {52, 0}, {76, 40}, 30);
  return IconButton(go, "Add", "plus", Colour::Green, {1, 0.5f}, {6, 0}, 44);
}

// Adds to the handlers already there and replaces none, so calling it twice with the same function
// runs that function twice per click. The button must not be null.
void OnClick(render::Button* button, std::function<void()> fn) { button->onClick.AddListener(std::move(fn)); }

// ---- a loading bar ----

LoadingBar MakeLoadingBar(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size) {
  LoadingBar bar;
  bar.root = Element(parent, name, anchor, offset, size);
  Art(bar.root, "Sprites/Menu/bar_back");
  // Leaves a rim of 6 units of the back picture on each side: a 400 x 40 bar gets a 388 x 28 fill.
  GameObject* fillObj = Element(bar.root, "Fill", {0.5f, 0.5f}, {0, 0}, {size.x - 12, size.y - 12});
  bar.fill = Art(fillObj, "Sprites/Menu/bar_fill");
  // A filled image shows a share of its picture, 0 to 1, instead of being squeezed, so progress
  // changes `fillAmount` and never the element's size.
  bar.fill->type = render::Image::Type::Filled;
  bar.fill->fillMethod = render::Image::FillMethod::Horizontal;
  bar.fill->fillAmount = 0;
  GameObject* textObj = Element(bar.root, "Percent", {0.5f, 0.5f}, {0, 0}, {size.x, size.y - 6});
  // Starts at "0%" to match the empty fill. Nothing here ties the two together later, so the
  // caller must update both.
  bar.percent = Label(textObj, "0%", static_cast<int>(size.y * 0.6f), MenuText());
  return bar;
}

}  // namespace ui_kit
