#pragma once
// The shared look of the interface, so every popup and the HUD share one style: elements placed
// in their parent, labels in the rounded display font that shrink to fit their box, panels and
// buttons drawn from the sliced pictures of Resources/Sprites/UI, and the popup frame itself (the
// shade over what is below, the panel "Image", its title, its show and hide animations).
#include <functional>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/render/Graphic.h"
#include "platform/render/Selectable.h"
#include "ui/popups/PopupBase.h"

namespace ui_look {

using engine::GameObject;
using engine::Vec2;

enum class Colour { Green, Orange, Blue, Red, Purple };

// Anchors used everywhere: the middle, the bottom and the top of the parent.
inline constexpr Vec2 kMiddle{0.5f, 0.5f};
inline constexpr Vec2 kBottom{0.5f, 0};
inline constexpr Vec2 kTop{0.5f, 1};

// Ink of the interface.
inline constexpr engine::Color kInk = engine::Color::White();
inline constexpr engine::Color kInkOutline{0.16f, 0.11f, 0.36f, 1};
inline constexpr engine::Color kGold{1.0f, 0.83f, 0.43f, 1};

// An element of `size` whose anchor and pivot sit at `anchor` (0..1) of the parent, `offset` away.
GameObject* Element(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size);
// A full-size element over its parent.
GameObject* Cover(GameObject* parent, const std::string& name);

// A label that never spills: it shrinks (down to half its size) until its text fits its box.
render::Text* Label(GameObject* go, const std::string& text, int size,
                    render::FontFace face = render::FontFace::Display, engine::Color color = kInk);
// A label kept up to date by a Counter_: its name says what it shows ("Score", "Gems", "Limit" ...).
render::Text* CounterLabel(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size,
                           int fontSize, render::FontFace face = render::FontFace::Display);
// A picture "Sprites/UI/<name>", keeping its shape inside the element.
render::Image* Picture(GameObject* go, const std::string& name);
// A sliced picture (panels, buttons): its corners keep their size.
render::Image* Sliced(GameObject* go, const std::string& name, float border);
render::SpritePtr Sprite(const std::string& name);

// A button with a caption; its face sinks when pressed. Its label is the child `labelName`.
render::Button* TextButton(GameObject* parent, const std::string& name, const std::string& caption, Colour colour,
                           Vec2 anchor, Vec2 offset, Vec2 size, const std::string& labelName = "Text");
// A round button with an icon ("Icon").
render::Button* IconButton(GameObject* parent, const std::string& name, const std::string& icon, Colour colour,
                           Vec2 anchor, Vec2 offset, float diameter);
// An icon next to a number label, on a dark capsule: the lives or gems of the HUD and the map.
// The label is named `counter` (a Counter_ reads it); the "+" button opens the shop.
render::Button* Balance(GameObject* parent, const std::string& name, const std::string& icon,
                        const std::string& counter, Vec2 anchor, Vec2 offset);

enum class Motion { Pop, Banner, None };

// The popup's object and its panel, with the popup's class (ui/popups/).
template <class P>
struct PopupParts {
  GameObject* root;   // the shade over the screen, with the popup's behaviour
  GameObject* panel;  // "Image"
  P* popup;
};
// The frame of a popup named `name` on `canvas`, hidden until something shows it; `addBehaviour`
// puts the popup's class on its object before its clips.
PopupParts<PopupBase> PopupFrame(GameObject* canvas, const std::string& name, Vec2 size, const std::string& title,
                                 Motion motion, float showSeconds,
                                 const std::function<PopupBase*(GameObject*)>& addBehaviour);
// A popup of class P named `name` on `canvas`, hidden until something shows it. Its panel is `size`
// canvas units, centred a little above the middle, with `title` at its top ("" for none). Pop: the
// panel springs open and shrinks away on close. Banner: the out-of-moves offer's clip.
template <class P>
PopupParts<P> Popup(GameObject* canvas, const std::string& name, Vec2 size, const std::string& title,
                    Motion motion = Motion::Pop, float showSeconds = 0.3f) {
  P* popup = nullptr;
  PopupParts<PopupBase> frame = PopupFrame(canvas, name, size, title, motion, showSeconds, [&popup](GameObject* root) {
    popup = root->AddComponent<P>();
    return popup;
  });
  return {frame.root, frame.panel, popup};
}
// For a popup that shares the screen with the rectangle ad: its panel moves below the ad's corner
// while the ad is meant to be on screen (ui/ClearOfTheRectangle.h).
void KeepClearOfTheRectangle(GameObject* root, GameObject* panel);
template <class P>
void KeepClearOfTheRectangle(PopupParts<P>& popup) {
  KeepClearOfTheRectangle(popup.root, popup.panel);
}

// Calls fn on the popup when clicked, while it is the top popup (nothing once it is gone).
template <class P, class F>
void OnClick(render::Button* button, P* popup, F fn) {
  engine::Ref<P> ref(popup);
  button->onClick.AddListener([ref, fn] {
    // A popup closing (or covered) takes no more presses.
    if (ref && ref->IsTopPopup()) fn(*ref);
  });
}
void OnClick(render::Button* button, std::function<void()> fn);

// The round close button at the panel's top-right corner.
render::Button* CloseButton(GameObject* panel);
template <class P>
render::Button* CloseButton(PopupParts<P>& popup) {
  render::Button* close = CloseButton(popup.panel);
  OnClick(close, popup.popup, [](P& m) { m.CloseMenu(); });
  return close;
}

}  // namespace ui_look
