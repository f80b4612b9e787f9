/*
 * Assembles interface elements out of engine objects: small functions make a placed or full-size
 * object and put a label, picture or sliced picture on it, and the button, balance and popup
 * builders combine these. Pictures are looked up by name through Sprite, and a button's pressed
 * state comes from a second picture with "_pressed" added. PopupFrame joins the parts into a
 * closed popup and gives it clips whose curves find children by name, so renaming a child also
 * means changing the clips. Nothing is kept here between calls; the scene holds the results.
 */
#include "ui/PopupLook.h"

#include "platform/engine/Animation.h"
#include "platform/render/RectTransform.h"
#include "ui/ClearOfTheRectangle.h"
#include "ui/ButtonLook.h"
#include "ui/Counter_.h"
#include "ui/UiNames.h"

namespace ui_look {

namespace {
// These words are parts of picture names: Green gives "button_green" or "round_green". A new
// Colour needs a word here and pictures for each shape it is used with, plain and pressed; without
// a case it comes out green.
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

void AddPressedLook(render::Button* button, render::Image* face, const std::string& picture, GameObject* content) {
  auto* look = button->gameObject()->AddComponent<ButtonLook>();
  look->control = button;
  look->face = face;
  look->normal = Sprite(picture);
  look->pressed = Sprite(picture + "_pressed");
  look->content = content;
  // The face's own picture shows the press; no grey tint over it.
  button->pressedColor = engine::Color::White();
}

// The panel grows from 0.6 to a slight overshoot of 1.06 at 0.18 s and settles at 1 by 0.28 s. The
// OnFinished event is left to PopupFrame, as its time differs per popup.
engine::AnimationClip PopClip() {
  engine::AnimationClip show{std::string(ui_names::kShowClip)};
  for (const char* axis : {"localScale.x", "localScale.y"})
    show.SetCurve("Image", axis, engine::AnimationCurve({{0, 0.6f}, {0.18f, 1.06f}, {0.28f, 1.0f}}));
  return show;
}
}  // namespace

render::SpritePtr Sprite(const std::string& name) { return render::Sprites::Load("Sprites/UI/" + name); }

// A null parent makes a top-level object; Cover has no such case and needs a parent.
GameObject* Element(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size) {
  GameObject* go = GameObject::Create(name, parent ? &parent->transform() : nullptr);
  go->AddComponent<render::RectTransform>()->Place(anchor, offset, size);
  return go;
}

GameObject* Cover(GameObject* parent, const std::string& name) {
  GameObject* go = GameObject::Create(name, &parent->transform());
  go->AddComponent<render::RectTransform>()->FillParent();
  return go;
}

render::Text* Label(GameObject* go, const std::string& text, int size, render::FontFace face, engine::Color color) {
  auto* t = go->AddComponent<render::Text>();
  t->text = text;
  t->fontSize = size;
  t->face = face;
  t->color = color;
  t->alignment = render::TextAnchor::MiddleCenter;
  // One line; Body text (messages, descriptions) wraps.
  t->wrap = face == render::FontFace::Body;
  t->bestFit = true;
  // bestFit may shrink to half the size but not under 8: size 36 goes down to 18, size 14 stops at
  // 8.
  t->minFontSize = std::max(8, size / 2);
  t->outline = true;
  t->outlineColor = kInkOutline;
  t->outlineWidth = size >= 30 ? 3.0f : 2.0f;
  t->raycastTarget = false;
  return t;
}

render::Text* CounterLabel(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size,
                           int fontSize, render::FontFace face) {
  GameObject* go = Element(parent, name, anchor, offset, size);
  render::Text* text = Label(go, "", fontSize, face);
  // The text starts empty and is the Counter_'s to fill. The four goal sentences go to every
  // counter made here, whatever its name.
  go->AddComponent<Counter_>()->targetDiscriptions = {"Score %n points", "Clear all the jelly",
                                                      "Bring the ingredients down", "Collect the pieces shown"};
  return text;
}

render::Image* Picture(GameObject* go, const std::string& name) {
  auto* img = go->AddComponent<render::Image>();
  img->sprite = Sprite(name);
  img->preserveAspect = true;
  // Pictures take no presses, so a face that must be pressed is built as a plain Image instead, as
  // in IconButton.
  img->raycastTarget = false;
  return img;
}

render::Image* Sliced(GameObject* go, const std::string& name, float border) {
  auto* img = go->AddComponent<render::Image>();
  img->sprite = Sprite(name);
  img->type = render::Image::Type::Sliced;
  img->sliceBorder = border;
  return img;
}

render::Button* TextButton(GameObject* parent, const std::string& name, const std::string& caption, Colour colour,
                           Vec2 anchor, Vec2 offset, Vec2 size, const std::string& labelName) {
  GameObject* go = Element(parent, name, anchor, offset, size);
  const std::string picture = std::string("button_") + ColourName(colour);
  render::Image* face = Sliced(go, picture, 34);
  auto* button = go->AddComponent<render::Button>();
  // The caption sits on the face, above the lip.
  // Clear of the face's rounded ends.
  GameObject* text = Element(go, labelName, {0.5f, 0.5f}, {0, 4}, {size.x - 44, size.y - 26});
  // The size follows the height up to 34: a 70 high button gets 29, while a 92 high one would get
  // 38 and is held at 34.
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
  GameObject* glyph = Element(go, "Icon", {0.5f, 0.5f}, {0, diameter * 0.03f}, {diameter * 0.58f, diameter * 0.58f});
  Picture(glyph, icon);
  AddPressedLook(button, face, picture, glyph);
  return button;
}

render::Button* Balance(GameObject* parent, const std::string& name, const std::string& icon,
                        const std::string& counter, Vec2 anchor, Vec2 offset) {
  GameObject* go = Element(parent, name, anchor, offset, {172, 52});
  Sliced(go, "panel_inner", 24)->raycastTarget = false;
  Picture(Element(go, "Icon", {0, 0.5f}, {-8, 0}, {56, 56}), icon);
  CounterLabel(go, counter, {0, 0.5f}, {52, 0}, {76, 40}, 30);
  // The counter runs from 52 to 128 of the 172 wide capsule and this button from 134 to 178,
  // hanging over the edge by 6. The caller gets the button, and reaches the capsule as its parent.
  return IconButton(go, "Add", "plus", Colour::Green, {1, 0.5f}, {6, 0}, 44);
}

PopupParts<PopupBase> PopupFrame(GameObject* canvas, const std::string& name, Vec2 size, const std::string& title,
                                 Motion motion, float showSeconds,
                                 const std::function<PopupBase*(GameObject*)>& addBehaviour) {
  GameObject* root = Cover(canvas, name);
  // Closed from the start, so building it plays no show.
  root->SetActive(false);
  auto* shade = root->AddComponent<render::Image>();
  shade->color = {0.02f, 0.02f, 0.08f, ui_names::kShade};
  GameObject* panel = Element(root, "Image", {0.5f, 0.5f}, {0, 30}, size);
  Sliced(panel, "panel", 56);
  if (!title.empty()) {
    GameObject* ribbon = Element(panel, "Title", {0.5f, 1}, {0, 34}, {std::min(size.x + 40, 500.0f), 96});
    Picture(ribbon, "ribbon");
    Label(Element(ribbon, "Text", {0.5f, 0.5f}, {0, 8}, {std::min(size.x - 60, 330.0f), 52}), title, 36);
  }
  PopupBase* popup = addBehaviour(root);
  if (motion != Motion::None) {
    auto* anim = root->AddComponent<engine::Animation>();
    // Unscaled time lets popups open and close while game time is stopped.
    anim->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
    if (motion == Motion::Pop) {
      engine::AnimationClip show = PopClip();
      // The event should not come before 0.28 s, when the panel settles; the default of 0.3 s is
      // just after it.
      show.AddEvent(showSeconds, "OnFinished");
      anim->clip = std::make_shared<engine::AnimationClip>(std::move(show));
      anim->AddClip(anim->clip, std::string(ui_names::kShowClip));
      engine::AnimationClip hide{std::string(ui_names::kHideClip)};
      for (const char* axis : {"localScale.x", "localScale.y"})
        hide.SetCurve("Image", axis, engine::AnimationCurve::Linear(0, 1, 0.15f, 0.6f));
      hide.AddEvent(0.15f, "HideNow");
      anim->AddClip(std::move(hide), std::string(ui_names::kHideClip));
    } else {
      // The offer springs open, stands still at WaitForGiveUp for the player's decision, then
      // shrinks away and ends.
      engine::AnimationClip banner{std::string(ui_names::kBannerClip)};
      for (const char* part : {"Image", "Buy", "Video", "GiveUp"})
        for (const char* axis : {"localScale.x", "localScale.y"})
          banner.SetCurve(part, axis,
                          engine::AnimationCurve({{0, 0.6f}, {0.18f, 1.06f}, {0.28f, 1.0f}, {0.5f, 1.0f}, {0.7f, 0.0f}}));
      banner.SetCurve("Banner", "localPosition.x", engine::AnimationCurve({{0, -600}, {0.3f, 0}, {0.5f, 0}, {0.7f, 600}}));
      // Falls in the still stretch from 0.3 to 0.5 s, when the banner is at the middle and the
      // other parts are at full size.
      banner.AddEvent(0.45f, "WaitForGiveUp");
      // By 0.7 s the moving parts are at zero size or off to the side, so the end cuts nothing
      // short.
      banner.AddEvent(0.75f, "OnFinished");
      anim->clip = std::make_shared<engine::AnimationClip>(std::move(banner));
      anim->AddClip(anim->clip, std::string(ui_names::kBannerClip));
    }
  }
  return {root, panel, popup};
}

void KeepClearOfTheRectangle(GameObject* root, GameObject* panel) {
  auto* keep = root->AddComponent<ClearOfTheRectangle>();
  keep->panel = engine::Ref<GameObject>(panel);
  // The present position counts as home, so call this before anything moves the panel.
  keep->home = panel->GetComponent<render::RectTransform>()->anchoredPosition();
  // With the ribbon's pivot at its top this comes to 34 + 96 * 0 = 34, the part of the title that
  // stands above the panel.
  if (engine::Transform* title = panel->transform().Find("Title"))
    if (auto* ribbon = title->gameObject()->GetComponent<render::RectTransform>())
      keep->above = ribbon->anchoredPosition().y + ribbon->size().y * (1 - ribbon->pivot.y);
}

render::Button* CloseButton(GameObject* panel) {
  return IconButton(panel, "Close", "close", Colour::Red, {1, 1}, {-8, -8}, 64);
}

// This form does not check that a popup is on top or still there: fn has to look after its own
// references.
void OnClick(render::Button* button, std::function<void()> fn) { button->onClick.AddListener(std::move(fn)); }

}  // namespace ui_look
