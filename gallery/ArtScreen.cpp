// The interface pictures side by side, each named, on the board's background.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "gallery/ArtScreen.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Paths.h"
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
  for (const auto& e : std::filesystem::directory_iterator(engine::Paths::ResourceRoot() / "Sprites" / "UI"))
    if (e.path().extension() == ".svg") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  const int perRow = 6;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const float x = 12.0f + 88.0f * static_cast<float>(i % perRow), y = -40.0f - 88.0f * static_cast<float>(i / perRow);
    GameObject* pic = GameObject::Create(names[i], &canvas->transform());
    pic->AddComponent<render::RectTransform>()->Place({0, 1}, {x, y}, {64, 56});
    auto* img = pic->AddComponent<render::Image>();
    img->sprite = render::Sprites::Load("Sprites/UI/" + names[i]);
    img->preserveAspect = true;
    GameObject* label = GameObject::Create("Name", &canvas->transform());
    label->AddComponent<render::RectTransform>()->Place({0, 1}, {x - 12, y - 38}, {88, 18});
    auto* t = label->AddComponent<render::Text>();
    t->text = names[i];
    t->fontSize = 11;
    t->color = engine::Color::White();
    t->alignment = render::TextAnchor::MiddleCenter;
    t->bestFit = true;
    t->minFontSize = 6;
  }
  stage.Frames(2);
}

}  // namespace gallery
