#include "ui/LevelScene.h"

#include <string>

#include "audio/AudioBanks.h"
#include "services/RecordStoreOwner.h"
#include "board/BoardTemplates.h"
#include "map/LevelsMap.h"
#include "map/LevelsMapBuilder.h"
#include "match/Effects.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/render/Canvas.h"
#include "platform/render/EventSystem.h"
#include "platform/render/Graphic.h"
#include "platform/render/RectTransform.h"
#include "platform/render/Selectable.h"
#include "progress/InitScript.h"
#include "progress/PlayerProgressOwner.h"
#include "progress/ProgressView.h"
#include "services/AdSettings.h"
#include "services/RecordStore.h"
#include "session/LevelManager.h"
#include "session/SessionTemplates.h"
#include "ui/BannerOutsideLevels.h"
#include "ui/Hud.h"
#include "ui/MapStandIn.h"
#include "ui/WidgetKit.h"
#include "ui/Popups.h"
#include "ui/SaveNotice.h"
#include "ui/SceneFlowPopups.h"
#include "ui/shop/BoostShop.h"

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace {

// The order decides which canvas is drawn on top: the HUD uses 1, the map bar 2 and the global
// popups 5, so popups cover both.
GameObject* Canvas(const std::string& name, int order) {
  GameObject* go = GameObject::Create(name);
  auto* c = go->AddComponent<render::Canvas>();
  c->sortingOrder = order;
  c->referenceResolution = {540, 960};
  // The HUD and the bar take the same share of any window, so the board always has its room.
  c->fitInside = true;
  go->AddComponent<render::GraphicRaycaster>();
  return go;
}

void BoostProducts(BoostShop& shop) {
  // Packs of 1, 3 and 5, cheaper by the piece in bigger packs; the colour bomb costs most.
  const int base[] = {10, 12, 12, 10, 14, 18, 10, 12};
  const char* text[] = {"Five more moves",          "Five packages on the board", "Five striped pieces",
                        "Thirty more seconds",      "Blow up any piece",          "A colour bomb on the board",
                        "One free swap",            "New colours around a piece"};
  for (int i = 0; i < 8; ++i)
    shop.boostProducts.push_back({ui_kit::Sprite(ui_popups::BoostPicture(static_cast<BoostType>(i))), text[i],
                                  {1, 3, 5}, {base[i], base[i] * 5 / 2, base[i] * 4}});
}

// The level's flow: each of the session's events opens its popup, or the game view's banner.
void ConnectLevelPopups(LevelManager& lm, GameObject* global, GameObject* levelCanvas) {
  auto opens = [](GameObject* root, const char* name) {
    return [root = engine::Ref<GameObject>(root), name] {
      if (engine::Transform* t = root ? root->transform().Find(name) : nullptr) t->gameObject()->SetActive(true);
    };
  };
  lm.events.OutOfMoves.Add(opens(global, "PreFailed"));
  lm.events.LevelLost.Add(opens(global, "MenuFailed"));
  lm.events.LevelWon.Add(opens(global, "MenuComplete"));
  lm.events.PauseAsked.Add(opens(global, "MenuPause"));
  lm.events.NoMovesLeft.Add(opens(levelCanvas, "NoMoreMatches"));
}

class LevelRequest : public engine::Behaviour {
 public:
  engine::Ref<LevelManager> session;
  int level = 0;
  void Awake() override {
    if (session) RequestLevel(*session, level);
    engine::Destroy(gameObject());
  }
};

}  // namespace

void AddLevelRequest(LevelManager& session, int level) {
  engine::Engine::ConstructionScope wakeWithTheLevelSet;
  engine::GameObject* go = GameObject::Create("LevelRequest");
  auto* request = go->AddComponent<LevelRequest>();
  request->session = &session;
  request->level = level;
}

void RequestLevel(LevelManager& session, int level) {
  engine::PlayerPrefs::SetInt("OpenLevel", level);
  if (RecordStore* db = session.cloud.get()) db->data.UOpenedLevelTest = std::to_string(level);
}

LevelManager* BuildLevelScene(const LevelSceneOptions& options) {
  RegisterBoardTemplates();
  RegisterSessionTemplates();
  ui_hud::RegisterTemplates();
  render::EventSystem::InstallOnce();

  // The holder of the player's record; one made here may wake only once the scene is built.
  RecordStore* db = nullptr;
  if (options.record) {
    db = &options.record->Get(options.testRecord);
  } else {
    db = GameObject::Create("FirebaseDB")->AddComponent<RecordStore>();
    db->isTest = options.testRecord;
  }
  EnsureSaveNotice();
  // The player's progress: made first, so it outlives everything in the scene that is handed it.
  PlayerProgress& progress = GameObject::Create("PlayerProgress")->AddComponent<PlayerProgressOwner>()->progress;

  GameObject* camObj = GameObject::Create("Main Camera");
  camObj->SetTag("MainCamera");
  camObj->transform().SetPosition({0, 0, -15});
  auto* cam = camObj->AddComponent<engine::Camera>();
  cam->orthographicSize = 7.111111f;
  cam->backgroundColor = Color::FromRGBA8(24, 34, 58);
  LevelManager* lm = CreateLevelSession(camObj);
  LevelManager::THIS = lm;
  AssignSessionEditorValues(*lm);
  // The board's scale in the view: a 9 × 9 board of 1.2-unit cells fits the portrait camera.
  lm->GameField->transform().SetLocalScale({0.7f, 0.7f, 1});
  camObj->AddComponent<BannerOutsideLevels>();

  SoundBase* sounds = options.banks ? options.banks->sounds() : nullptr;
  MusicBase* music = options.banks ? options.banks->music() : nullptr;
  if (options.withAudio) {
    if (options.banks) {
      sounds = &options.banks->Sounds();
      music = &options.banks->Music();
    } else {
      sounds = GameObject::Create("SoundBase")->AddComponent<SoundBase>();
      music = GameObject::Create("Music")->AddComponent<MusicBase>();
    }
  }
  lm->sounds = sounds;
  lm->music = music;

  // Floating score numbers live on a world-space canvas.
  GameObject* scores = GameObject::Create("CanvasScore");
  auto* scoreCanvas = scores->AddComponent<render::Canvas>();
  scoreCanvas->renderMode = render::RenderMode::WorldSpace;
  scoreCanvas->sortingOrder = 10;
  scores->transform().SetLocalScale({0.01f, 0.01f, 1});
  lm->view.scoreCanvas = scores;

  // The game view: the HUD, the level's own popups, the match engine's banners and praise words,
  // and the hint finder.
  GameObject* level = GameObject::Create("Level");
  lm->Level = level;
  GameObject* canvas = Canvas("Canvas", 1);
  canvas->transform().SetParent(&level->transform(), false);
  ui_hud::BuildHud(canvas, *lm);
  ui_popups::BuildLevelPopups(canvas);
  InstallMatchEngine(*lm, canvas);
  level->SetActive(false);

  // The map, from its content file; should that be unusable, a stand-in with one button still leads on.
  std::string mapError;
  if (LevelsMap* levelsMap = BuildLevelsMap(cam, mapError)) {
    lm->LevelsMap = levelsMap->gameObject();
    if (auto* stored = dynamic_cast<StoredMapProgressManager*>(LevelsMap::_mapProgressManager.get())) {
      stored->db = db;
      stored->session = lm;
    }
  } else {
    engine::Debug::LogError("The level map cannot be built: " + mapError);
    lm->LevelsMap = BuildMapStandIn();
  }
  GameObject* mapBar = Canvas("MapBar", 2);
  ui_hud::BuildMapBar(mapBar, lm->LevelsMap.get(), sounds);

  // The popups.
  GameObject* global = Canvas("CanvasGlobal", 5);
  GameObject* rate = ui_popups::BuildGlobalPopups(global, *lm);
  ConnectLevelPopups(*lm, global, canvas);
  if (LevelsMap* levelsMap = lm->LevelsMap->GetComponent<LevelsMap>())
    if (engine::Transform* settings = global->transform().Find("Settings")) levelsMap->Setting = settings->gameObject();
  if (engine::Transform* shop = global->transform().Find("BoostShop"))
    BoostProducts(*shop->gameObject()->GetComponent<BoostShop>());

  GameObject* quitPanel = ui_popups::QuitPanel(
      global, [] { if (InitScript::Instance) InitScript::Instance->QUIT(); },
      [] { if (InitScript::Instance) InitScript::Instance->NOQUIT(); });

  InitScript* player = nullptr;
  {
    engine::Engine::ConstructionScope wakeWithTheProgress;
    player = GameObject::Create("InitScript")->AddComponent<InitScript>();
    player->db = db;
    player->SetProgress(progress);
    player->SetSession(lm);
    lm->player = player;
    lm->cloud = db;
    lm->popups = global;
    player->popups = global;
    player->soundBank = sounds;
    player->adObjects = options.ads;
    lm->adObjects = options.ads;
    player->musicBank = music;
  }
  // The map holds none of them: its hundreds of objects are not walked.
  for (GameObject* root : {camObj, level, global, mapBar}) {
    BindBanks(root, sounds, music);
    BindRecord(root, db);
  }
  // The views of the progress, once the player object has closed the popups.
  for (GameObject* root : {lm->LevelsMap.get(), global}) BindProgressViews(root, progress);
  player->rate = rate;
  player->QuitPanel = quitPanel;
  player->dailyRewardedFrequency = ad_settings::dailyRewardedFrequency;
  return lm;
}
