/*
 * Registers the editor scene and the scene that plays the edited level, both built in code when
 * they are loaded. They meet in the one EditorSession: BuildPlay takes the draft from it, and as
 * the session outlives a change of scene, E leads back to the same draft. RegisterScenes must run
 * before either scene is loaded, and it also stores the hook that BuildPlay calls.
 */
#include "editor/EditorScene.h"

#include <string>

#include "editor/EditorSession.h"
#include "editor/EditorView.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Scene.h"
#include "platform/render/Canvas.h"
#include "platform/render/Graphic.h"
#include "session/LevelManager.h"
#include "ui/LevelScene.h"
#include "ui/WidgetKit.h"

namespace editor {
namespace {

using engine::GameObject;

// In the played level: E goes back to the editor, with the level as it was left there.
class BackToEditor : public engine::Behaviour {
 public:
  void Update() override {
    if (engine::Input::GetKeyDown(engine::KeyCode::E)) engine::SceneManager::LoadScene(kEditorScene);
  }
};

// BuildPlay is registered as a function without arguments, so the hook reaches it through this
// static. It may be empty, which BuildPlay tests before calling it.
std::function<void(LevelManager&)>& PlayExtras() {
  static std::function<void(LevelManager&)> extras;
  return extras;
}

void BuildEditor() {
  GameObject* camObj = GameObject::Create("Main Camera");
  camObj->SetTag("MainCamera");
  camObj->transform().SetPosition({0, 0, -15});
  auto* cam = camObj->AddComponent<engine::Camera>();
  cam->orthographicSize = 4.8f;
  cam->backgroundColor = engine::Color::FromRGBA8(28, 30, 48);
  GameObject* canvasObj = GameObject::Create("Editor");
  canvasObj->AddComponent<render::Canvas>()->referenceResolution = {540, 960};
  canvasObj->AddComponent<EditorView>()->Build(canvasObj);
}

void BuildPlay() {
  EditorSession& session = EditorSession::Get();
  // The player's record is not touched: a level tried from the editor spends no life, wins nothing.
  LevelSceneOptions options{true, true};
  // The pointer stays valid while the level is played, because the session is a static object.
  options.record = &session.record;
  LevelManager* lm = BuildLevelScene(options);
  if (PlayExtras()) PlayExtras()(*lm);
  // The draft is turned into the same text that Save writes, so unsaved edits are played as well
  // and no file is needed.
  lm->inlineLevel = LevelManager::InlineLevel{LevelText(session.draft().fields), GoalsText(session.draft().goals),
                                              "the edited level", "the edited level's goals"};
  AddLevelRequest(*lm, session.level());
  GameObject* hint = GameObject::Create("EditorHint");
  auto* canvas = hint->AddComponent<render::Canvas>();
  canvas->referenceResolution = {540, 960};
  canvas->sortingOrder = 100;
  GameObject* label = ui_kit::Element(hint, "Text", {0.5f, 0}, {0, 6}, {520, 26});
  ui_kit::Label(label, "E: back to the editor", 18, render::FontFace::Body)->raycastTarget = false;
  hint->AddComponent<BackToEditor>();
}

}  // namespace

void RegisterScenes(std::function<void(LevelManager&)> playExtras) {
  PlayExtras() = std::move(playExtras);
  engine::SceneManager::RegisterScene(kEditorScene, "editor", BuildEditor);
  engine::SceneManager::RegisterScene(kPlayScene, "editor-play", BuildPlay);
}

}  // namespace editor
