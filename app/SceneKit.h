#pragma once
// Small builders the scene outlines share: a camera, a canvas, placed elements, labels, buttons,
// a loading bar.
#include <functional>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/render/Graphic.h"
#include "platform/render/Selectable.h"

namespace quince::app::kit {

engine::GameObject* MainCamera(engine::Color background);
// A screen canvas at the reference size, taking the pointer.
engine::GameObject* ScreenCanvas(const std::string& name, int order);
engine::GameObject* Element(const std::string& name, engine::GameObject* parent, engine::Vec2 anchor,
                            engine::Vec2 offset, engine::Vec2 size);
// A picture from Resources/Sprites filling the element (none yet for an empty name).
render::Image* Picture(engine::GameObject* go, const std::string& sprite);
// A label that shrinks its text to fit its box.
render::Text* Label(engine::GameObject* go, const std::string& text, int size,
                    engine::Color color = engine::Color::White());
// A button with a picture and a caption; `onClick` runs on a click.
render::Button* Button(engine::GameObject* parent, const std::string& name, const std::string& caption,
                       engine::Vec2 anchor, engine::Vec2 offset, engine::Vec2 size, std::function<void()> onClick,
                       const std::string& sprite = "Sprites/Menu/button");

struct LoadingBar {
  engine::GameObject* root = nullptr;
  render::Image* fill = nullptr;
  render::Text* percent = nullptr;
};
// A bar that fills from the left, with its percentage over it.
LoadingBar MakeLoadingBar(engine::GameObject* parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 offset,
                          engine::Vec2 size);

}  // namespace quince::app::kit
