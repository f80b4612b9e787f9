/*
 * Builds the session's effects and score number in code and wires the session object together. The
 * register function stores builders under resource paths; the assign functions then load templates
 * and art into the session's fields, so registration has to come first. CreateLevelSession makes
 * the session with its board root, and InstallMatchEngine afterwards attaches the effects and the
 * hint finder to that session's cascade.
 */
#include "session/SessionTemplates.h"

#include <memory>

#include "board/BoardTemplates.h"
#include "match/AI.h"
#include "match/Effects.h"
#include "platform/engine/Animation.h"
#include "platform/engine/AnimationClip.h"
#include "platform/engine/Resources.h"
#include "platform/render/Canvas.h"
#include "platform/render/Graphic.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RectTransform.h"
#include "platform/render/SpriteRenderer.h"
#include "services/GameData.h"
#include "session/BoostAnimation.h"
#include "session/LevelManager.h"

using engine::AnimationClip;
using engine::AnimationCurve;
using engine::Color;
using engine::GameObject;
using engine::Transform;

namespace {

render::SpritePtr Picture(const char* name, float ppu = 100.0f) { return render::Sprites::Load(std::string("Sprites/") + name, ppu); }

// A boost effect: the picture swells over the piece, bursts (ShowEffect) and reports its end.
GameObject* BoostEffect(Transform* parent, const char* name, const char* picture, BoostType type, float spin) {
  // The clip's timeline, in seconds: the picture grows from 0.2 to 1.4 times its size by 0.55,
  // turning by `spin` on the way, and has faded out by 0.6. ShowEffect fires at 0.5, while it is
  // still visible.
  GameObject* go = GameObject::Create(name, parent);
  auto* r = go->AddComponent<render::SpriteRenderer>();
  r->sprite = Picture(picture);
  r->sortingOrder = 4;
  go->AddComponent<BoostAnimation>();
  auto clip = std::make_shared<AnimationClip>(name);
  clip->SetCurve("", "localScale.x", AnimationCurve({{0, 0.2f}, {0.45f, 1.1f}, {0.55f, 1.4f}}));
  clip->SetCurve("", "localScale.y", AnimationCurve({{0, 0.2f}, {0.45f, 1.1f}, {0.55f, 1.4f}}));
  clip->SetCurve("", "localRotation", AnimationCurve::Linear(0, 0, 0.55f, spin));
  clip->SetCurve("", "color.a", AnimationCurve({{0, 1}, {0.45f, 1}, {0.6f, 0}}));
  clip->AddEvent(0.5f, "ShowEffect");
  // Fires at 0.8, after the last curve has ended at 0.6, and carries the boost type as its
  // argument, so one component can serve both boosts.
  clip->AddEvent(0.8f, "OnFinished", static_cast<int>(type));
  auto* a = go->AddComponent<engine::Animation>();
  a->AddClip(clip, name);
  a->clip = clip;
  return go;
}

}  // namespace

// Each template is a function that builds a fresh object under the given parent. The paths must
// match the strings used where the effects are instantiated: HandlePointer asks for the bomb and
// colour effects by these exact names.
void RegisterSessionTemplates() {
  // The boost effects' burst is the package's ("Prefabs/Effects/Firework", match/Effects.h).
  if (!engine::Resources::Load("Prefabs/Effects/Firework")) match_effects::RegisterTemplates();
  engine::Resources::RegisterTemplate("Prefabs/Effects/bomb", [](Transform* p) {
    return BoostEffect(p, "bomb", "explosion_0", BoostType::Bomb, 0);
  });
  // The same build as the bomb, but with a full turn of 360 while it grows.
  engine::Resources::RegisterTemplate("Prefabs/Effects/random_color_item", [](Transform* p) {
    return BoostEffect(p, "random_color_item", "colour_replace", BoostType::Random_color, 360);
  });
  engine::Resources::RegisterTemplate("Prefabs/Effects/CircleExpl", [](Transform* p) {
    GameObject* go = GameObject::Create("CircleExpl", p);
    auto* r = go->AddComponent<render::SpriteRenderer>();
    r->sprite = Picture("circle_burst");
    // One above the boost picture's order of 4, so the ring is drawn over it.
    r->sortingOrder = 5;
    auto clip = std::make_shared<AnimationClip>("ring");
    // The ring grows from 0.3 to 2.5 times its size while fading from opaque to clear, both over
    // the same 0.4 seconds, so it is gone just as it reaches full size.
    clip->SetCurve("", "localScale.x", AnimationCurve::Linear(0, 0.3f, 0.4f, 2.5f));
    clip->SetCurve("", "localScale.y", AnimationCurve::Linear(0, 0.3f, 0.4f, 2.5f));
    clip->SetCurve("", "color.a", AnimationCurve::Linear(0, 1, 0.4f, 0));
    auto* a = go->AddComponent<engine::Animation>();
    a->AddClip(clip, "ring");
    a->clip = clip;
    return go;
  });
  engine::Resources::RegisterTemplate("Prefabs/PopupScore", [](Transform* p) {
    GameObject* go = GameObject::Create("PopupScore", p);
    go->AddComponent<render::RectTransform>()->sizeDelta = {160, 60};
    auto* t = go->AddComponent<render::Text>();
    t->fontSize = 34;
    t->fontStyle = render::FontStyle::Bold;
    t->alignment = render::TextAnchor::MiddleCenter;
    t->color = Color::White();
    t->outline = true;
    t->outlineWidth = 3;
    // Keeps a floating number from catching a press meant for what lies beneath it.
    t->raycastTarget = false;
    return go;
  });
}

void AssignSessionEditorValues(LevelManager& lm) {
  // The piece colours' base and outline hues (Resources/Sprites/README.md).
  lm.view.scoresColors = match_effects::PieceColours();
  lm.view.scoresColorsOutline = match_effects::PieceOutlineColours();
  // Null until RegisterSessionTemplates has run; the flag below then turns the floating numbers
  // off.
  lm.view.popupScore = engine::Resources::Load("Prefabs/PopupScore");
  lm.view.showPopupScores = lm.view.popupScore != nullptr;
}

// Copies the board art field by field under the session's own names, so a new kind of block needs
// a line here as well as its field in BoardArt.
void AssignBoardEditorValues(LevelManager& lm) {
  const BoardArt art = LoadBoardArt();
  lm.squarePrefab = art.square;
  lm.itemPrefab = art.item;
  lm.blockPrefab = art.block;
  lm.wireBlockPrefab = art.wireBlock;
  lm.solidBlockPrefab = art.solidBlock;
  lm.undesroyableBlockPrefab = art.undestroyableBlock;
  lm.thrivingBlockPrefab = art.thrivingBlock;
  lm.squareSprite1 = art.lightCell;
  lm.doubleBlock = art.doubleJelly;
  lm.outline1 = art.outlineStraight;
  lm.outline2 = art.outlineInnerCorner;
  lm.outline3 = art.outlineOuterCorner;
}

// The board root is made after the component because its slide-in callback needs the session. The
// callback tests its Ref when the slide-in ends, not when it is created, and then enters Playing.
LevelManager* CreateLevelSession(GameObject* host) {
  LoadBoardArt();  // the templates exist before the session's first frame
  if (!host) host = GameObject::Create("LevelManager");
  auto* lm = host->AddComponent<LevelManager>();
  lm->GameField = CreateGameField([session = engine::Ref<LevelManager>(lm)] {
    if (session) session->gameStatus(GameState::Playing);
  });
  AssignBoardEditorValues(*lm);
  return lm;
}

// Dereferences `lm.cascade`, so the cascade must exist by now. Colours already set are kept; only
// empty lists are filled, so it can run before or after AssignSessionEditorValues with the same
// result.
AI* InstallMatchEngine(LevelManager& lm, GameObject* canvas) {
  AI* ai = match_effects::Install(*lm.cascade, canvas, lm.view.gratzWords);
  if (lm.view.scoresColors.empty()) lm.view.scoresColors = match_effects::PieceColours();
  if (lm.view.scoresColorsOutline.empty()) lm.view.scoresColorsOutline = match_effects::PieceOutlineColours();
  return ai;
}
