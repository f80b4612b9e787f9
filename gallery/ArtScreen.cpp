// The interface pictures side by side, each named, on the board's background.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "gallery/ArtScreen.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Assets.h"
#include "platform/render/Canvas.h"
#include "platform/render/Graphic.h"
#include "platform/render/RectTransform.h"

namespace gallery {

void InterfaceArt(Stage& stage) {
  using engine::GameObject;
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<engine::Camera>()->backgroundColor = engine::Color::FromRGBA8(24, 34, 58);
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<render::Canvas>();
  std::vector<std::string> names;
  for (const std::string& file : engine::Assets::List("Sprites/UI"))
    if (std::filesystem::path(file).extension() == ".svg") names.push_back(std::filesystem::path(file).stem().string());
  std::sort(names.begin(), names.end());
  // Each picture over its name, in cells of their own: five to a row leaves the longest names
  // ("button_orange_pressed") room to be read.
  const int perRow = 5;
  const float cellWidth = 108, cellHeight = 86;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const float x = cellWidth * static_cast<float>(i % perRow), y = -8.0f - cellHeight * static_cast<float>(i / perRow);
    GameObject* pic = GameObject::Create(names[i], &canvas->transform());
    pic->AddComponent<render::RectTransform>()->Place({0, 1}, {x + 4, y - 2}, {cellWidth - 8, 54});
    auto* img = pic->AddComponent<render::Image>();
    img->sprite = render::Sprites::Load("Sprites/UI/" + names[i]);
    img->preserveAspect = true;
    GameObject* label = GameObject::Create("Name", &canvas->transform());
    label->AddComponent<render::RectTransform>()->Place({0, 1}, {x + 2, y - 60}, {cellWidth - 4, 22});
    auto* t = label->AddComponent<render::Text>();
    t->text = names[i];
    t->fontSize = 14;
    t->color = engine::Color::White();
    t->alignment = render::TextAnchor::MiddleCenter;
    t->bestFit = true;
    t->minFontSize = 8;
    t->wrap = false;  // a long name shrinks rather than break
  }
  stage.Frames(2);
}

}  // namespace gallery
