/*
 * Shows the stored level number and, on a press, loads that level and opens its popup, with the
 * "OpenLevel" preference as the shared state.
 */
#include "ui/MapStandIn.h"

#include <algorithm>

#include "platform/engine/PlayerPrefs.h"
#include "platform/render/Canvas.h"
#include "session/LevelManager.h"
#include "ui/WidgetKit.h"
#include "ui/UiNames.h"
#include "ui/popups/PopupSupport.h"

void MapStandIn::OnEnable() {
  if (label) label->text = "Level " + std::to_string(std::max(1, engine::PlayerPrefs::GetInt("OpenLevel", 1)));
}

void MapStandIn::OpenLevelFromMap() {
  LevelManager* lm = LevelManager::THIS.get();
  if (!lm) return;
  int level = engine::PlayerPrefs::GetInt("OpenLevel", lm->currentLevel);
  // 98 stays 98, while 99 or 0 starts over at 1; the result is stored before the load so the
  // preference matches the level loaded.
  if (level >= 99 || level < 1) level = 1;
  engine::PlayerPrefs::SetInt("OpenLevel", level);
  lm->LoadLevel(level);
  if (engine::GameObject* popup = popup_support::Global(ui_names::kMenuPlay)) popup->SetActive(true);
}

engine::GameObject* BuildMapStandIn() {
  using namespace ui_kit;
  engine::GameObject* map = engine::GameObject::Create("LevelsMap");
  map->AddComponent<render::Canvas>();
  map->AddComponent<render::GraphicRaycaster>();
  // Hidden before the component is added, so the label is in place by the first OnEnable.
  map->SetActive(false);
  auto* standIn = map->AddComponent<MapStandIn>();
  standIn->label = Label(Element(map, "Title", {0.5f, 0.6f}, {0, 0}, {480, 80}), "", 48);
  engine::Ref<MapStandIn> ref(standIn);
  OnClick(TextButton(map, "Play", "Play", Colour::Green, {0.5f, 0.45f}, {0, 0}, {260, 96}), [ref] {
    if (ref) ref->OpenLevelFromMap();
  });
  return map;
}
