#include "ui/LevelScene.h"

#include <string>

#include "audio/MusicBase.h"
#include "audio/SoundBase.h"
#include "board/BoardTemplates.h"
#include "match/Effects.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/render/Canvas.h"
#include "platform/render/EventSystem.h"
#include "platform/render/Graphic.h"
#include "platform/render/RectTransform.h"
#include "platform/render/Selectable.h"
#include "platform/engine/Log.h"
#include "progress/InitScript.h"
#include "progress/LevelsMap.h"
#include "progress/LevelsMapBuilder.h"
#include "services/AdSettings.h"
#include "services/FirebaseDB.h"
#include "session/BoostIcon.h"
#include "session/BoostShop.h"
#include "session/LevelManager.h"
#include "session/SessionTemplates.h"
#include "ui/PlaceholderPopup.h"
#include "ui/SaveNotice.h"

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace {

const Color kPanel = Color::FromRGBA8(38, 52, 92, 235);
const Color kButton = Color::FromRGBA8(255, 160, 40);
const Color kInk = Color::White();

GameObject* Ui(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 offset, Vec2 size) {
  GameObject* go = GameObject::Create(name, &parent->transform());
  go->AddComponent<render::RectTransform>()->Place(anchor, offset, size);
  return go;
}

render::Text* Label(GameObject* go, const std::string& text, int size, Color color = kInk) {
  auto* t = go->AddComponent<render::Text>();
  t->text = text;
  t->fontSize = size;
  t->color = color;
  t->alignment = render::TextAnchor::MiddleCenter;
  t->outline = true;
  t->outlineColor = Color::FromRGBA8(30, 20, 60);
  t->raycastTarget = false;
  return t;
}

render::Button* AddButton(GameObject* parent, const std::string& name, const std::string& text, Vec2 anchor,
                          Vec2 offset, Vec2 size) {
  GameObject* go = Ui(name, parent, anchor, offset, size);
  go->AddComponent<render::Image>()->color = kButton;
  auto* b = go->AddComponent<render::Button>();
  GameObject* t = GameObject::Create("Text", &go->transform());
  t->AddComponent<render::RectTransform>()->FillParent();
  Label(t, text, 24);
  return b;
}

GameObject* Canvas(const std::string& name, int order) {
  GameObject* go = GameObject::Create(name);
  auto* c = go->AddComponent<render::Canvas>();
  c->sortingOrder = order;
  c->referenceResolution = {540, 960};
  go->AddComponent<render::GraphicRaycaster>();
  return go;
}

// A popup: a panel with a message label, hidden until the session or a button shows it.
PlaceholderPopup* Popup(GameObject* parent, const std::string& name, Vec2 size, int textSize = 30,
                        const std::string& text = "") {
  GameObject* go = Ui(name, parent, {0.5f, 0.5f}, {0, 0}, size);
  // Closed from the start, so building it plays no show.
  go->SetActive(false);
  go->AddComponent<render::Image>()->color = kPanel;
  GameObject* labelObj = Ui("Label", go, {0.5f, 1}, {0, -size.y * 0.3f}, {size.x - 30, size.y * 0.5f});
  auto* popup = go->AddComponent<PlaceholderPopup>();
  popup->label = Label(labelObj, text, textSize);
  return popup;
}

template <class Fn>
void OnClick(render::Button* b, engine::Ref<PlaceholderPopup> popup, Fn fn) {
  b->onClick.AddListener([popup, fn] {
    if (popup) (popup.get()->*fn)();
  });
}

// A boost button with the children BoostIcon finds.
BoostIcon* BoostButton(GameObject* parent, const std::string& name, BoostType type, const std::string& caption,
                       Vec2 anchor, Vec2 offset) {
  GameObject* go = Ui(name, parent, anchor, offset, {96, 96});
  go->AddComponent<render::Image>()->color = Color::FromRGBA8(90, 120, 200);
  auto* button = go->AddComponent<render::Button>();
  // The caption sits low, clear of the stock badge in the top corner.
  GameObject* captionObj = Ui("Caption", go, {0.5f, 0}, {0, 16}, {92, 28});
  Label(captionObj, caption, 16);
  GameObject* indicator = Ui("Indicator", go, {1, 1}, {-12, -12}, {40, 40});
  GameObject* image = Ui("Image", indicator, {0.5f, 0.5f}, {0, 0}, {40, 40});
  image->AddComponent<render::Image>()->color = Color::FromRGBA8(220, 40, 80);
  GameObject* count = Ui("Count", image, {0.5f, 0.5f}, {0, 0}, {40, 40});
  render::Text* countText = Label(count, "0", 20);
  GameObject* tick = Ui("Check", image, {0.5f, 0.5f}, {0, 0}, {40, 40});
  Label(tick, "v", 24);
  tick->SetActive(false);
  GameObject* plus = Ui("Plus", indicator, {0.5f, 0.5f}, {0, 0}, {40, 40});
  plus->AddComponent<render::Image>()->color = Color::FromRGBA8(60, 180, 60);
  Label(Ui("Text", plus, {0.5f, 0.5f}, {0, 0}, {40, 40}), "+", 24);
  plus->SetActive(false);
  GameObject* lock = Ui("Lock", go, {0.5f, 0.5f}, {0, 0}, {96, 96});
  lock->AddComponent<render::Image>()->color = Color{0, 0, 0, 0.55f};
  lock->SetActive(false);
  auto* icon = go->AddComponent<BoostIcon>();
  icon->type = type;
  icon->boostCount = countText;
  engine::Ref<BoostIcon> ref(icon);
  button->onClick.AddListener([ref] {
    if (ref) ref->ActivateBoost();
  });
  return icon;
}

void BoostProducts(BoostShop& shop) {
  // Packs of 1, 3 and 5, cheaper by the piece in bigger packs; the colour bomb costs most.
  const int base[] = {10, 12, 12, 10, 14, 18, 10, 12};
  const char* text[] = {"Five more moves",          "Five packages on the board", "Five striped pieces",
                        "Thirty more seconds",      "Blow up any piece",          "A colour bomb on the board",
                        "One free swap",            "New colours around a piece"};
  for (int i = 0; i < 8; ++i)
    shop.boostProducts.push_back({nullptr, text[i], {1, 3, 5}, {base[i], base[i] * 5 / 2, base[i] * 4}});
}

class LevelRequest : public engine::Behaviour {
 public:
  int level = 0;
  void Awake() override {
    RequestLevel(level);
    engine::Destroy(gameObject());
  }
};

}  // namespace

void AddLevelRequest(int level) {
  engine::Engine::ConstructionScope wakeWithTheLevelSet;
  engine::GameObject* go = GameObject::Create("LevelRequest");
  go->AddComponent<LevelRequest>()->level = level;
}

void RequestLevel(int level) {
  engine::PlayerPrefs::SetInt("OpenLevel", level);
  if (FirebaseDB::instance) FirebaseDB::instance->data.UOpenedLevelTest = std::to_string(level);
}

LevelManager* BuildLevelScene(const LevelSceneOptions& options) {
  RegisterBoardTemplates();
  RegisterSessionTemplates();
  render::EventSystem::InstallOnce();

  if (!FirebaseDB::instance) {
    auto* db = GameObject::Create("FirebaseDB")->AddComponent<FirebaseDB>();
    db->isTest = options.testRecord;
  }
  EnsureSaveNotice();

  GameObject* camObj = GameObject::Create("Main Camera");
  camObj->SetTag("MainCamera");
  camObj->transform().SetPosition({0, 0, -15});
  auto* cam = camObj->AddComponent<engine::Camera>();
  cam->orthographicSize = 7.111111f;
  cam->backgroundColor = Color::FromRGBA8(24, 34, 58);
  LevelManager* lm = CreateLevelSession(camObj);
  AssignSessionEditorValues(*lm);
  // The board's scale in the view: a 9 × 9 board of 1.2-unit cells fits the portrait camera.
  lm->GameField->transform().SetLocalScale({0.7f, 0.7f, 1});
  lm->emptyBoostIcon = camObj->AddComponent<BoostIcon>();

  if (options.withAudio) {
    if (!SoundBase::Instance) GameObject::Create("SoundBase")->AddComponent<SoundBase>();
    if (!MusicBase::Instance) GameObject::Create("Music")->AddComponent<MusicBase>();
  }

  // Floating score numbers live on a world-space canvas.
  GameObject* scores = GameObject::Create("CanvasScore");
  auto* scoreCanvas = scores->AddComponent<render::Canvas>();
  scoreCanvas->renderMode = render::RenderMode::WorldSpace;
  scoreCanvas->sortingOrder = 10;
  scores->transform().SetLocalScale({0.01f, 0.01f, 1});

  // The game view.
  GameObject* level = GameObject::Create("Level");
  lm->Level = level;
  GameObject* canvas = Canvas("Canvas", 1);
  canvas->transform().SetParent(&level->transform(), false);
  GameObject* panel = Ui("Panel", canvas, {0.5f, 1}, {0, -70}, {520, 130});
  panel->AddComponent<render::Image>()->color = kPanel;
  GameObject* hudText = Ui("Hud", panel, {0.5f, 0.5f}, {0, 0}, {500, 120});
  auto* hud = panel->AddComponent<PlaceholderHud>();
  hud->text = Label(hudText, "", 20);
  hud->text->alignment = render::TextAnchor::MiddleLeft;
  for (int k = 1; k <= 3; ++k) {
    GameObject* mark = Ui("Star" + std::to_string(k), panel, {1, 1}, {-30.0f * static_cast<float>(4 - k), -18}, {26, 26});
    Label(mark, "*", 30, Color::FromRGBA8(255, 220, 60));
    mark->SetActive(false);
    (k == 1 ? lm->star1Anim : k == 2 ? lm->star2Anim : lm->star3Anim) = mark;
  }
  GameObject* bar = Ui("Boosts", canvas, {0.5f, 0}, {0, 70}, {520, 110});
  const struct {
    const char* name;
    BoostType type;
    const char* caption;
  } inPlay[] = {{"ExtraMoves", BoostType::ExtraMoves, "+5 moves"}, {"ExtraTime", BoostType::ExtraTime, "+30 s"},
                {"Bomb", BoostType::Bomb, "Bomb"},                  {"Hand", BoostType::Hand, "Free swap"},
                {"Random_color", BoostType::Random_color, "Colours"}};
  for (int i = 0; i < 5; ++i) {
    const float x = i < 2 ? -200.0f : -200.0f + 100.0f * static_cast<float>(i - 1);
    lm->InGameBoosts.emplace_back(BoostButton(bar, inPlay[i].name, inPlay[i].type, inPlay[i].caption, {0.5f, 0.5f}, {x, 0}));
  }
  // Short, so a picture at 1.5 s already shows the board in place.
  Popup(canvas, "PrePlay", {460, 200}, 34)->showSeconds = 0.5f;
  Popup(canvas, "CompleteLabel", {460, 120}, 40, "Level complete!")->showSeconds = 1000;
  Popup(canvas, "PreCompleteBanner", {460, 160}, 40, "Well done!")->showSeconds = 1000;
  // The match engine's effects, its no-more-matches banner and praise words, and the hint finder.
  InstallMatchEngine(*lm, canvas);
  level->SetActive(false);

  // The map, from its content file; should that be unusable, a single button still leads on.
  std::string mapError;
  if (LevelsMap* levelsMap = BuildLevelsMap(cam, mapError)) {
    lm->LevelsMap = levelsMap->gameObject();
  } else {
    engine::Debug::LogError("The level map cannot be built: " + mapError);
    GameObject* map = Canvas("LevelsMap", 0);
    map->SetActive(false);
    lm->LevelsMap = map;
    auto* mapPopup = map->AddComponent<PlaceholderPopup>();
    mapPopup->label = Label(Ui("Title", map, {0.5f, 0.6f}, {0, 0}, {500, 80}), "", 40);
    OnClick(AddButton(map, "Play", "Play", {0.5f, 0.45f}, {0, 0}, {240, 90}), mapPopup, &PlaceholderPopup::OpenLevelFromMap);
  }

  // The popups.
  GameObject* global = Canvas("CanvasGlobal", 5);
  {
    PlaceholderPopup* play = Popup(global, "MenuPlay", {480, 460}, 40);
    play->showSeconds = 0.3f;
    GameObject* image = Ui("Image", play->gameObject(), {0.5f, 0.5f}, {0, 0}, {460, 200});
    BoostButton(image, "Boost1", BoostType::Packages, "Packages", {0.5f, 0.5f}, {-120, 0});
    BoostButton(image, "Boost2", BoostType::Stripes, "Stripes", {0.5f, 0.5f}, {0, 0});
    BoostButton(image, "Boost3", BoostType::Colorful_bomb, "Colour bomb", {0.5f, 0.5f}, {120, 0});
    OnClick(AddButton(play->gameObject(), "Play", "Play", {0.5f, 0}, {0, 60}, {220, 80}), play, &PlaceholderPopup::Play);
  }
  {
    PlaceholderPopup* offer = Popup(global, "PreFailed", {480, 360}, 30);
    OnClick(AddButton(offer->gameObject(), "Buy", "Continue", {0.5f, 0}, {-110, 70}, {200, 80}), offer,
            &PlaceholderPopup::BuyFailed);
    OnClick(AddButton(offer->gameObject(), "GiveUp", "Give up", {0.5f, 0}, {110, 70}, {200, 80}), offer,
            &PlaceholderPopup::GiveUp);
  }
  {
    PlaceholderPopup* complete = Popup(global, "MenuComplete", {480, 400}, 34);
    OnClick(AddButton(complete->gameObject(), "Next", "Next", {0.5f, 0}, {0, 70}, {220, 80}), complete,
            &PlaceholderPopup::CloseMenu);
  }
  {
    PlaceholderPopup* failed = Popup(global, "MenuFailed", {480, 400}, 34);
    OnClick(AddButton(failed->gameObject(), "Play", "Map", {0.5f, 0}, {0, 70}, {220, 80}), failed,
            &PlaceholderPopup::Play);
  }
  {
    PlaceholderPopup* pause = Popup(global, "MenuPause", {480, 360}, 36, "Paused");
    pause->showSeconds = 0.3f;
    OnClick(AddButton(pause->gameObject(), "Play", "Resume", {0.5f, 0}, {-110, 70}, {200, 80}), pause,
            &PlaceholderPopup::Play);
    OnClick(AddButton(pause->gameObject(), "Quit", "Give up", {0.5f, 0}, {110, 70}, {200, 80}), pause,
            &PlaceholderPopup::BackToMap);
  }
  {
    PlaceholderPopup* shopPopup = Popup(global, "BoostShop", {480, 480}, 28);
    shopPopup->showSeconds = 0.3f;
    auto* shop = shopPopup->gameObject()->AddComponent<BoostShop>();
    shop->description = shopPopup->label;
    BoostProducts(*shop);
    GameObject* image = Ui("Image", shopPopup->gameObject(), {0.5f, 0.5f}, {0, -40}, {460, 200});
    engine::Ref<BoostShop> shopRef(shop);
    for (int i = 1; i <= 3; ++i) {
      render::Button* buy = AddButton(image, "BuyBoost" + std::to_string(i), "", {0.5f, 0.5f},
                                      {-150.0f + 150.0f * static_cast<float>(i - 1), 0}, {130, 130});
      Label(Ui("Count", buy->gameObject(), {0.5f, 1}, {0, -30}, {120, 40}), "", 26);
      Label(Ui("Price", buy->gameObject(), {0.5f, 0}, {0, 30}, {120, 40}), "", 22);
      engine::Ref<GameObject> pack(buy->gameObject());
      buy->onClick.AddListener([shopRef, pack] {
        if (shopRef && pack) shopRef->BuyBoost(pack.get());
      });
    }
    OnClick(AddButton(shopPopup->gameObject(), "Close", "Close", {0.5f, 0}, {0, 50}, {200, 70}), shopPopup,
            &PlaceholderPopup::CloseMenu);
  }
  for (const char* name : {"GemsShop", "LiveShop"}) {
    PlaceholderPopup* p = Popup(global, name, {460, 300}, 28,
                                std::string(name) == "GemsShop" ? "Not enough gems" : "No lives left");
    p->showSeconds = 0.3f;
    OnClick(AddButton(p->gameObject(), "Close", "Close", {0.5f, 0}, {0, 50}, {200, 70}), p, &PlaceholderPopup::CloseMenu);
  }
  PlaceholderPopup* rate = Popup(global, "Rate", {460, 300}, 28, "Enjoying the game?\nPlease rate it!");
  OnClick(AddButton(rate->gameObject(), "Close", "Close", {0.5f, 0}, {0, 50}, {200, 70}), rate, &PlaceholderPopup::CloseMenu);

  GameObject* quitPanel = BuildQuitPanel(global);

  auto* player = GameObject::Create("InitScript")->AddComponent<InitScript>();
  player->rate = rate->gameObject();
  player->QUITPANNEL = quitPanel;
  player->dailyRewardedFrequency = ad_settings::dailyRewardedFrequency;
  return lm;
}
