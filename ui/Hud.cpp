#include "ui/Hud.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/render/RectTransform.h"
#include "session/LevelManager.h"
#include "session/SessionAudio.h"
#include "ui/BoostBar.h"
#include "ui/BoostIcon.h"
#include "ui/Counter_.h"
#include "ui/GUIEvents.h"
#include "ui/MovesLabel.h"
#include "ui/WidgetKit.h"
#include "ui/Popups.h"
#include "ui/ProgressBarScript.h"
#include "ui/TargetHolder.h"
#include "ui/TargetIcon.h"
#include "ui/TargetText.h"
#include "ui/TargetsGroup.h"
#include "ui/UiNames.h"
#include "ui/popups/PopupSupport.h"

namespace ui_hud {
namespace {

using engine::GameObject;
using engine::Vec2;
using namespace ui_kit;

void Open(std::string_view popup) {
  if (GameObject* go = popup_support::Global(popup)) go->SetActive(true);
}

// The "+" of the lives and of the gems: each opens its shop (the lives shop says so when lives are
// full, rather than the press doing nothing).
void OpensShop(render::Button* button, std::string_view shop, SoundBase* sounds) {
  OnClick(button, [shop, bank = engine::Ref<SoundBase>(sounds)] {
    session_audio::Play(bank.get(), &SoundBase::click);
    Open(shop);
  });
}

// The lives and the gems, each with the button to its shop.
void Balances(GameObject* parent, float y, SoundBase* sounds) {
  OpensShop(Balance(parent, "LifesBalance", "life", "Lifes", {0, 1}, {26, y}), ui_names::kLiveShop, sounds);
  OpensShop(Balance(parent, "GemsBalance", "gem", "Gems", {0, 1}, {206, y}), ui_names::kGemsShop, sounds);
}

GameObject* BuildTargetIcon(engine::Transform* parent) {
  GameObject* go = GameObject::Create("TargetIcon", parent);
  go->AddComponent<render::RectTransform>()->Place(kMiddle, {0, 0}, {84, 70});
  auto* icon = go->AddComponent<TargetIcon>();
  icon->imageRenderer = Picture(Element(go, "Image", kMiddle, {-14, 4}, {56, 56}), "star_on");
  GameObject* count = Element(go, "Count", kMiddle, {22, -18}, {52, 34});
  icon->textObj = Label(count, "", 28);
  count->AddComponent<TargetText>()->textObject = icon->textObj;
  GameObject* check = Element(go, "Check", kMiddle, {22, -18}, {34, 34});
  icon->checkObject = Picture(check, "tick");
  check->SetActive(false);
  icon->checkUncheck = {Sprite("tick"), Sprite("cross")};
  return go;
}

// Shows its children while the map is shown.
class ShownWithTheMap : public engine::Behaviour {
 public:
  void Update() override {
    LevelManager* lm = LevelManager::THIS.get();
    const bool map = lm && lm->LevelsMap && lm->LevelsMap->activeInHierarchy();
    for (GameObject* child : transform().children())
      if (child->activeSelf() != map) child->SetActive(map);
  }
};

}  // namespace

void RegisterTemplates() { engine::Resources::RegisterTemplate("Prefabs/TargetIcon", BuildTargetIcon); }

void BuildHud(GameObject* canvas, LevelManager& lm) {
  // The top plate: moves or time on the left, the goals and the star bar in the middle, the score
  // on the right.
  GameObject* panel = Element(canvas, "Panel", kTop, {0, -6}, {528, 148});
  Sliced(panel, "hud_plate", 40);

  GameObject* limit = Element(panel, "LimitBox", {0, 0.5f}, {14, 0}, {112, 124});
  Sliced(limit, "panel_inner", 30)->raycastTarget = false;
  GameObject* caption = Element(limit, "MovesCaption", kTop, {-30, -8}, {34, 34});
  auto* movesLabel = caption->AddComponent<MovesLabel>();
  movesLabel->sprites = {Sprite("arrows"), Sprite("clock")};
  // The moves picture until the first level has loaded (the pre-play banner shows before that).
  auto* captionImage = caption->AddComponent<render::Image>();
  captionImage->preserveAspect = true;
  captionImage->sprite = movesLabel->sprites[0];
  GameObject* word = Element(limit, "Word", kTop, {18, -8}, {64, 34});
  movesLabel->word = Label(word, "Moves", 20, render::FontFace::Body);
  CounterLabel(limit, "Limit", kMiddle, {0, -16}, {100, 72}, 56);

  GameObject* goals = Element(panel, "Targets", kTop, {0, -14}, {260, 76});
  auto* group = goals->AddComponent<TargetsGroup>();
  group->prefab = engine::Resources::Load("Prefabs/TargetIcon");
  group->spacing = 90;

  // One holder for the whole run: it outlives the scene, so the next level's HUD finds it.
  if (!engine::FindObjectOfType<TargetHolder>(true)) GameObject::Create("TargetHolder")->AddComponent<TargetHolder>();

  GameObject* bar = Element(panel, "ProgressBar", kTop, {-6, -104}, {240, 26});
  Sliced(bar, "bar_back", 13)->raycastTarget = false;
  GameObject* fill = Cover(bar, "Fill");
  auto* fillImage = fill->AddComponent<render::Image>();
  fillImage->sprite = Sprite("bar_fill");
  fillImage->type = render::Image::Type::Filled;
  fillImage->fillAmount = 0;
  auto* progress = bar->AddComponent<ProgressBarScript>();
  progress->slider = fillImage;
  for (int k = 0; k < 3; ++k) {
    // The marks sit on the bar; the third at its right end.
    GameObject* mark = Element(bar, "StarMark" + std::to_string(k + 1), kMiddle, {k == 2 ? 120.0f : 0.0f, 0}, {34, 34});
    Picture(mark, "star_off");
    GameObject* lit = Element(mark, "Lit", kMiddle, {0, 0}, {34, 34});
    Picture(lit, "star_on");
    lit->SetActive(false);
    progress->stars[static_cast<std::size_t>(k)] = mark;
    (k == 0 ? lm.view.star1Anim : k == 1 ? lm.view.star2Anim : lm.view.star3Anim) = lit;
  }

  GameObject* score = Element(panel, "ScoreBox", {1, 0.5f}, {-14, 0}, {112, 124});
  Sliced(score, "panel_inner", 30)->raycastTarget = false;
  Label(Element(score, "Caption", kTop, {0, -8}, {100, 34}), "Score", 20, render::FontFace::Body);
  CounterLabel(score, "Score", kMiddle, {0, -16}, {100, 60}, 36);

  // Under the plate: the lives and gems, and pause.
  Balances(canvas, -160, lm.sounds.get());
  render::Button* pause = IconButton(canvas, "Pause", "pause", Colour::Orange, {1, 1}, {-18, -160}, 60);
  OnClick(pause, [] {
    LevelManager* session = LevelManager::THIS.get();
    if (session && session->GameStatus == GameState::Playing) Open(ui_names::kMenuPause);
  });

  // The boost bar, centred along the bottom: the first slot holds +5 moves on a moves level and
  // +30 s on a timed one.
  GameObject* boosts = Element(canvas, "Boosts", {0.5f, 0}, {0, 82}, {460, 128});
  Sliced(boosts, "hud_plate", 40)->raycastTarget = false;
  const struct {
    const char* name;
    BoostType type;
    const char* caption;
    float x;
  } inPlay[] = {{"ExtraMoves", BoostType::ExtraMoves, "+5 moves", -165},
                {"ExtraTime", BoostType::ExtraTime, "+30 s", -165},
                {"Bomb", BoostType::Bomb, "Bomb", -55},
                {"Hand", BoostType::Hand, "Free swap", 55},
                {"Random_color", BoostType::Random_color, "Colours", 165}};
  auto* boostBar = boosts->AddComponent<BoostBar>();
  for (const auto& b : inPlay) {
    GameObject* button = ui_popups::BoostButton(boosts, b.name, b.type, b.caption, kMiddle, {b.x, 14}, 80);
    boostBar->icons.emplace_back(button->GetComponent<BoostIcon>());
  }
  boostBar->Listen(lm);
}

void BuildMapBar(GameObject* canvas, GameObject* map, SoundBase* sounds) {
  // The map's own bar of lives and gems gets the buttons to their shops.
  if (engine::Transform* top = map ? map->transform().Find("MapCanvas/TopBar") : nullptr) {
    OpensShop(IconButton(top->gameObject(), "AddLifes", "plus", Colour::Green, {0, 0.5f}, {246, 0}, 44),
              ui_names::kLiveShop, sounds);
    OpensShop(IconButton(top->gameObject(), "AddGems", "plus", Colour::Green, {1, 0.5f}, {-10, 0}, 44),
              ui_names::kGemsShop, sounds);
  }
  canvas->AddComponent<ShownWithTheMap>();
  // Under the map's own bar of lives and gems.
  GameObject* bar = Element(canvas, "Bar", kTop, {0, -220}, {540, 80});
  render::Button* settings = IconButton(bar, "Settings", "settings", Colour::Blue, {1, 1}, {-16, 0}, 64);
  OnClick(settings, [bank = engine::Ref<SoundBase>(sounds)] {
    session_audio::Play(bank.get(), &SoundBase::click);
    Open(ui_names::kSettings);
  });
  // Back to the main menu (the account screen is there).
  auto* events = bar->AddComponent<GUIEvents>();
  engine::Ref<GUIEvents> menu(events);
  OnClick(IconButton(bar, "Menu", "home", Colour::Blue, {0, 1}, {16, 0}, 64), [menu] {
    if (menu) menu->BackToMenu();
  });
}

}  // namespace ui_hud
