#pragma once
// The one widget kit of every screen (the menus, the start screen, the account screens, the HUD,
// the popups, the editor): a camera and screen canvases, elements placed in their parent, labels,
// pictures and buttons. Every element is made as (parent, name, anchor, offset, size). The
// interface's own look: labels in the rounded display font that shrink to fit their box, panels
// and buttons drawn from the sliced pictures of Resources/Sprites/UI. The popups' frame is in
// ui/popups/PopupFrame.h.
#include <functional>
#include <optional>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/render/Graphic.h"
#include "platform/render/Selectable.h"

namespace ui_kit {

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

// ---- the scene ----

GameObject* MainCamera(engine::Color background);
// A screen canvas at the reference size, taking the pointer.
GameObject* ScreenCanvas(const std::string& name, int order);

// ---- elements ----

// An element of `size` whose anchor and pivot sit at `anchor` (0..1) of the parent, `offset` away.
GameObject* Element(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size);
// A full-size element over its parent.
GameObject* Cover(GameObject* parent, const std::string& name);

// ---- labels ----

// How a label looks. The interface's labels take the defaults: the display face, outlined, shrinking
// (down to half their size) until the text fits their box.
struct TextLook {
  render::FontFace face = render::FontFace::Display;
  engine::Color color = kInk;
  engine::Color outline = kInkOutline;
  float outlineWidth = 0;    // 0: 3 from a size of 30 up, 2 below
  int minSize = 0;           // 0: half the size, not below 8
  std::optional<bool> wrap;  // unset: body text wraps, display text stays on one line
  render::FontStyle style = render::FontStyle::Normal;
  render::TextAnchor align = render::TextAnchor::MiddleCenter;
  bool outlined = true;
  bool fits = true;  // shrinks to fit its box
};
// The labels of the menus and the account screens: the body face, a plum outline.
TextLook MenuText(engine::Color color = engine::Color::White());

render::Text* Label(GameObject* go, const std::string& text, int size, const TextLook& look);
render::Text* Label(GameObject* go, const std::string& text, int size,
                    render::FontFace face = render::FontFace::Display, engine::Color color = kInk);
// A label kept up to date by a Counter_: its name says what it shows ("Score", "Gems", "Limit" ...).
render::Text* CounterLabel(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size,
                           int fontSize, render::FontFace face = render::FontFace::Display);

// ---- pictures ----

render::SpritePtr Sprite(const std::string& name);  // "Sprites/UI/<name>"
// An interface picture "Sprites/UI/<name>", keeping its shape inside the element.
render::Image* Picture(GameObject* go, const std::string& name);
// Any picture of Resources/Sprites ("Sprites/Menu/panel") filling the element; none yet for "".
render::Image* Art(GameObject* go, const std::string& sprite);
// A sliced picture (panels, buttons): its corners keep their size.
render::Image* Sliced(GameObject* go, const std::string& name, float border);

// ---- buttons ----

// A button with a caption; its face sinks when pressed. Its label is the child `labelName`.
render::Button* TextButton(GameObject* parent, const std::string& name, const std::string& caption, Colour colour,
                           Vec2 anchor, Vec2 offset, Vec2 size, const std::string& labelName = "Text");
// A round button with an icon ("Icon").
render::Button* IconButton(GameObject* parent, const std::string& name, const std::string& icon, Colour colour,
                           Vec2 anchor, Vec2 offset, float diameter);
// A button of the menus: a picture of Resources/Sprites with a caption; `onClick` runs on a click.
render::Button* PictureButton(GameObject* parent, const std::string& name, const std::string& caption, Vec2 anchor,
                              Vec2 offset, Vec2 size, std::function<void()> onClick,
                              const std::string& sprite = "Sprites/Menu/button");
// An icon next to a number label, on a dark capsule: the lives or gems of the HUD and the map.
// The label is named `counter` (a Counter_ reads it); the "+" button opens the shop.
render::Button* Balance(GameObject* parent, const std::string& name, const std::string& icon,
                        const std::string& counter, Vec2 anchor, Vec2 offset);
void OnClick(render::Button* button, std::function<void()> fn);

// ---- a loading bar ----

struct LoadingBar {
  GameObject* root = nullptr;
  render::Image* fill = nullptr;
  render::Text* percent = nullptr;
};
// A bar that fills from the left, with its percentage over it.
LoadingBar MakeLoadingBar(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size);

}  // namespace ui_kit
