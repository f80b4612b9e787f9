/*
 * Builds the board's objects in code and registers them by name as templates. LoadBoardArt is the
 * way in: it registers the templates when they are missing, then gathers them and the loose
 * pictures into one BoardArt. Pieces share one animator controller and obstacles share one clip,
 * each built on first use, so a change to either reaches every object that uses it. The clips find
 * their targets by child name, which ties the curves to the hierarchy that BuildItem creates.
 * CreateGameField stands apart and makes the inactive parent object with its slide callback.
 */
#include "board/BoardTemplates.h"

#include <memory>
#include <string>

#include "board/GameFieldAnim.h"
#include "board/Item.h"
#include "board/JellyLayer.h"
#include "board/Square.h"
#include "platform/engine/Animation.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/Resources.h"
#include "platform/render/SpriteRenderer.h"

using engine::AnimationClip;
using engine::AnimationCurve;
using engine::GameObject;
using engine::Transform;

namespace {

// Pieces are drawn 100 units across at 0.6 scale; at 60 units per world unit they fill 1.0 of a
// 1.2 cell.
constexpr float kPiecePixelsPerUnit = 60.0f;
constexpr float kTimeBonusPixelsPerUnit = 160.0f;

render::SpritePtr Picture(const std::string& name, float ppu = 100.0f) { return render::Sprites::Load("Sprites/" + name, ppu); }

// The sprite may be null, as for a piece, whose renderer starts without a picture. The renderer is
// returned so that the builder can hand it on.
render::SpriteRenderer* AddPicture(GameObject* go, const render::SpritePtr& s, int order) {
  auto* r = go->AddComponent<render::SpriteRenderer>();
  r->sprite = s;
  r->sortingOrder = order;
  return r;
}

// SetLength fixes the duration apart from the keys, and the optional event sits exactly at that
// length, so it reports the end of the clip. Callers keep the last key and the length equal; a
// shorter length would cut the motion off.
std::shared_ptr<AnimationClip> Clip(std::string name, std::initializer_list<engine::CurveBinding> curves,
                                    float length, const char* endEvent = nullptr) {
  auto c = std::make_shared<AnimationClip>(std::move(name));
  for (const auto& b : curves) c->SetCurve(b.path, b.property, b.curve);
  c->SetLength(length);
  if (endEvent) c->AddEvent(length, endEvent);
  return c;
}

// What every piece plays. Curves drive the "Sprite" child, so they never fight the breathing
// routine, which scales the piece itself.
std::shared_ptr<engine::AnimatorController> PieceController() {
  // Built once, on the first piece, and then shared by all of them. Nothing may be changed in it
  // for the sake of a single piece.
  static std::shared_ptr<engine::AnimatorController> controller = [] {
    auto c = std::make_shared<engine::AnimatorController>("Item");
    // Pop in (also on a change of kind); its end reports that the piece has appeared.
    auto appear = Clip("appear",
                       {{"Sprite", "localScale.x", AnimationCurve({{0, 0.2f}, {0.18f, 1.15f}, {0.3f, 1}})},
                        {"Sprite", "localScale.y", AnimationCurve({{0, 0.2f}, {0.18f, 1.15f}, {0.3f, 1}})}},
                       0.3f, "SetAppeared");
    // Landing: a quick squash.
    auto stop = Clip("stop",
                     {{"Sprite", "localScale.x", AnimationCurve({{0, 1}, {0.08f, 1.12f}, {0.2f, 1}})},
                      {"Sprite", "localScale.y", AnimationCurve({{0, 1}, {0.08f, 0.85f}, {0.2f, 1}})},
                      {"Sprite", "localPosition.y", AnimationCurve({{0, 0}, {0.08f, -0.07f}, {0.2f, 0}})}},
                     0.2f);
    // Cleared: swell and vanish; its end lets the cascade go on.
    auto destroy = Clip("destroy",
                        {{"Sprite", "localScale.x", AnimationCurve({{0, 1}, {0.1f, 1.25f}, {0.25f, 0}})},
                         {"Sprite", "localScale.y", AnimationCurve({{0, 1}, {0.1f, 1.25f}, {0.25f, 0}})},
                         {"Sprite", "color.a", AnimationCurve({{0, 1}, {0.15f, 1}, {0.25f, 0}})}},
                        0.25f, "SetAnimationDestroyingFinished");
    // Removed without a clear (reshuffle): shrink and fade.
    auto disAppear = Clip("disAppear",
                          {{"Sprite", "localScale.x", AnimationCurve({{0, 1}, {0.5f, 0.3f}})},
                           {"Sprite", "localScale.y", AnimationCurve({{0, 1}, {0.5f, 0.3f}})},
                           {"Sprite", "color.a", AnimationCurve({{0, 1}, {0.5f, 0}})}},
                          0.5f);
    // The hint: two nods.
    auto tip = Clip("tip",
                    {{"Sprite", "localScale.x", AnimationCurve({{0, 1}, {0.2f, 1.18f}, {0.4f, 1}, {0.6f, 1.18f}, {0.8f, 1}})},
                     {"Sprite", "localScale.y", AnimationCurve({{0, 1}, {0.2f, 1.18f}, {0.4f, 1}, {0.6f, 1.18f}, {0.8f, 1}})}},
                    0.8f);
    c->AddState("appear", appear);
    // Idle has no clip: it is the resting state the one-shot clips return to, and the only one
    // here that drives no curve.
    c->AddState("idle", nullptr);
    c->AddState("stop", stop);
    c->AddState("destroy", destroy);
    c->AddState("disAppear", disAppear);
    c->AddState("tip", tip);
    // A new piece therefore starts by popping in, and gets its SetAppeared event without a trigger
    // being set.
    c->SetDefaultState("appear");
    // Each trigger carries the name of the state it leads to, and the transitions below look them
    // up by these strings.
    for (const char* t : {"appear", "stop", "destroy", "disAppear", "tip"})
      c->AddParameter(t, engine::AnimatorParameterType::Trigger);
    c->AddParameter("package_idle", engine::AnimatorParameterType::Bool);
    // Clearing wins from any state, and nothing brings a cleared piece back.
    auto& d = c->AddAnyStateTransition("destroy", {engine::AnimatorCondition::OnTrigger("destroy")});
    // A second destroy trigger during the clip must not restart it, or the event at 0.25 seconds
    // that lets the cascade go on would come late.
    d.canTransitionToSelf = false;
    auto& g = c->AddAnyStateTransition("disAppear", {engine::AnimatorCondition::OnTrigger("disAppear")});
    // Neither this state nor destroy has an exit transition, so the piece keeps its final
    // shrunken, faded look instead of going back to idle.
    g.canTransitionToSelf = false;
    // The appear clip always runs to its end: its event is what completes a change of kind.
    c->AddExitTransition("appear", "idle");
    // The appear state is left out of this list, so a stop, tip or new appear trigger cannot
    // interrupt it; only the any-state transitions above can. The listed states can also restart
    // themselves, for example when a piece lands again during its squash.
    for (const char* from : {"idle", "stop", "tip"}) {
      c->AddTransition(from, "appear", {engine::AnimatorCondition::OnTrigger("appear")});
      c->AddTransition(from, "stop", {engine::AnimatorCondition::OnTrigger("stop")});
      c->AddTransition(from, "tip", {engine::AnimatorCondition::OnTrigger("tip")});
    }
    c->AddExitTransition("stop", "idle");
    c->AddExitTransition("tip", "idle");
    return c;
  }();
  return controller;
}

// Spins through 540 degrees, one and a half turns, in 1.5 seconds while shrinking to half size.
// The empty path aims the curves at the animated object itself, since obstacles have no "Sprite"
// child.
std::shared_ptr<AnimationClip> BrickRotate() {
  static auto clip = Clip("BrickRotate",
                          {{"", "localRotation", AnimationCurve({{0, 0}, {1.5f, 540}})},
                           {"", "localScale.x", AnimationCurve({{0, 1}, {1.5f, 0.5f}})},
                           {"", "localScale.y", AnimationCurve({{0, 1}, {1.5f, 0.5f}})}},
                          1.5f);
  return clip;
}

GameObject* Obstacle(Transform* parent, const char* name, const char* picture, int order) {
  GameObject* go = GameObject::Create(name, parent);
  AddPicture(go, Picture(picture), order);
  auto* a = go->AddComponent<engine::Animation>();
  // The spin must wait until it is asked for by the clip's name; otherwise an obstacle would start
  // to turn and shrink as soon as it was made.
  a->playAutomatically = false;
  a->AddClip(BrickRotate(), "BrickRotate");
  return go;
}

// Splits a piece in two: the root holds the collider, the animator and the Item, and the child
// holds the picture. Clips can then scale the picture without changing the area that takes
// touches.
GameObject* BuildItem(Transform* parent) {
  GameObject* go = GameObject::Create("Item", parent);
  go->SetTag("Item");
  // This name must stay equal to the path in the piece clips' curves, or they would find nothing
  // to move.
  GameObject* pic = GameObject::Create("Sprite", &go->transform());
  auto* r = AddPicture(pic, nullptr, BoardOrder::kPiece);
  auto* box = go->AddComponent<engine::BoxCollider2D>();
  box->size = {2, 2};  // the whole cell at the piece's 0.6 scale
  auto* anim = go->AddComponent<engine::Animator>();
  anim->SetController(PieceController());
  auto* item = go->AddComponent<Item>();
  item->sprRenderer = r;
  item->anim = anim;
  // The colour number is the index into all three lists, so they must be filled in step and in
  // order. Colour 2, for example, has item_2, its pair of striped pictures with the _h one first,
  // and item_2_package, each at index 2.
  for (int c = 0; c < kMaxPieceColors; ++c) {
    const std::string base = "item_" + std::to_string(c);
    item->items.push_back(Picture(base, kPiecePixelsPerUnit));
    item->stripedItems.push_back({Picture(base + "_striped_h", kPiecePixelsPerUnit),
                                  Picture(base + "_striped_v", kPiecePixelsPerUnit)});
    item->packageItems.push_back(Picture(base + "_package", kPiecePixelsPerUnit));
  }
  item->bombItems.push_back(Picture("bomb", kPiecePixelsPerUnit));
  item->ingredientItems = {Picture("ingredient_1", kPiecePixelsPerUnit), Picture("ingredient_2", kPiecePixelsPerUnit)};
  return go;
}

GameObject* BuildExitMarker(Transform* parent) {
  GameObject* go = GameObject::Create("arrow_ingredients", parent);
  AddPicture(go, Picture("ingredient_exit"), BoardOrder::kOutline);
  // A slow bob toward the way out.
  auto* a = go->AddComponent<engine::Animation>();
  auto bob = std::make_shared<AnimationClip>("bob", engine::WrapMode::Loop);
  // The keys are absolute local heights, so the clip overrides any y given to the marker, which
  // stays 0.8 to 0.88 below its parent's origin. The first and last keys are equal, so the loop
  // closes without a jump.
  bob->SetCurve("", "localPosition.y", AnimationCurve({{0, -0.8f, 0, 0}, {0.5f, -0.88f, 0, 0}, {1, -0.8f, 0, 0}}));
  a->AddClip(bob, "bob");
  a->clip = bob;
  return go;
}

}  // namespace

// Pairs each name with a function that builds the object under a given parent. LoadBoardArt asks
// for most of these names again, so a name changed here must be changed there too; the exit marker
// and the time bonus are registered but are not part of BoardArt.
void RegisterBoardTemplates() {
  using engine::Resources;
  Resources::RegisterTemplate("Prefabs/Square", [](Transform* parent) {
    GameObject* go = GameObject::Create("Square", parent);
    AddPicture(go, Picture("cell_dark"), BoardOrder::kCell);
    go->AddComponent<Square>();
    return go;
  });
  Resources::RegisterTemplate("Prefabs/Item", BuildItem);
  Resources::RegisterTemplate("Prefabs/Block", [](Transform* parent) {
    GameObject* go = GameObject::Create("Block", parent);
    AddPicture(go, Picture("jelly_1"), BoardOrder::kJelly);
    go->AddComponent<JellyLayer>();
    return go;
  });
  Resources::RegisterTemplate("Prefabs/WireBlock", [](Transform* p) {
    return Obstacle(p, "WireBlock", "obstacle_wire", BoardOrder::kObstacle);
  });
  Resources::RegisterTemplate("Prefabs/SolidBlock", [](Transform* p) {
    return Obstacle(p, "SolidBlock", "obstacle_solid", BoardOrder::kObstacle);
  });
  Resources::RegisterTemplate("Prefabs/UndestroyableBlock", [](Transform* p) {
    return Obstacle(p, "UndestroyableBlock", "obstacle_undestroyable", BoardOrder::kObstacle);
  });
  Resources::RegisterTemplate("Prefabs/ThrivingBlock", [](Transform* p) {
    return Obstacle(p, "ThrivingBlock", "obstacle_thriving", BoardOrder::kObstacle);
  });
  Resources::RegisterTemplate("Prefabs/arrow_ingredients", BuildExitMarker);
  Resources::RegisterTemplate("Prefabs/5sec", [](Transform* parent) {
    GameObject* go = GameObject::Create("5sec", parent);
    AddPicture(go, Picture("time_bonus", kTimeBonusPixelsPerUnit), BoardOrder::kPiece);
    return go;
  });
}

BoardArt LoadBoardArt() {
  using engine::Resources;
  // The piece template stands for the whole set: if it is found, all the others are taken to be
  // registered as well. Registering it alone beforehand would leave the rest missing.
  if (!Resources::Load("Prefabs/Item")) RegisterBoardTemplates();
  BoardArt art;
  art.square = Resources::Load("Prefabs/Square");
  art.item = Resources::Load("Prefabs/Item");
  art.block = Resources::Load("Prefabs/Block");
  art.wireBlock = Resources::Load("Prefabs/WireBlock");
  art.solidBlock = Resources::Load("Prefabs/SolidBlock");
  art.undestroyableBlock = Resources::Load("Prefabs/UndestroyableBlock");
  art.thrivingBlock = Resources::Load("Prefabs/ThrivingBlock");
  art.lightCell = Picture("cell_light");
  art.doubleJelly = Picture("jelly_2");
  art.outlineStraight = Picture("outline_straight");
  art.outlineInnerCorner = Picture("outline_corner_inner");
  art.outlineOuterCorner = Picture("outline_corner_outer");
  return art;
}

// Takes over the callback and stores it on the field's GameFieldAnim before the object can be
// active.
GameObject* CreateGameField(std::function<void()> onSlideEnd) {
  GameObject* field = GameObject::Create("GameField");
  field->AddComponent<GameFieldAnim>()->onSlideEnd = std::move(onSlideEnd);
  auto* player = field->AddComponent<engine::Animation>();
  player->playAutomatically = false;
  // The field is handed back inactive, so the caller has to activate it before anything on it
  // shows or runs.
  field->SetActive(false);
  return field;
}
