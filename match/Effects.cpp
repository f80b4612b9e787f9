/*
 * Builds a match's effect objects in code and connects them to a cascade. Install is the entry
 * point: it registers the builders under their resource paths, and only then can the stripes
 * template be loaded, the banners built and the hint finder created. The clearing code later makes
 * copies of the replace and firework effects by path, while explosions are reused and driven
 * through the animator's "color" and "stop" parameters. The four world effects keep their pictures
 * on a named child that the clips address by that name, so a scale put on the root multiplies the
 * animated one instead of being overwritten.
 */
#include "match/Effects.h"

#include <string>

#include "board/ItemAnimEvents.h"
#include "match/AI.h"
#include "platform/engine/Animation.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Resources.h"
#include "platform/render/Canvas.h"
#include "platform/render/Graphic.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RectTransform.h"
#include "platform/render/SpriteRenderer.h"
#include "match/Cascade.h"

using engine::AnimationClip;
using engine::AnimationCurve;
using engine::Color;
using engine::GameObject;
using engine::Transform;

namespace match_effects {
namespace {

// Effects draw over the pieces (2) and cages (3), level with thrown-off layers.
constexpr int kEffectOrder = 5;

render::SpritePtr Picture(const std::string& name) { return render::Sprites::Load("Sprites/" + name); }

render::SpriteRenderer* AddPicture(GameObject* go, const render::SpritePtr& s, int order) {
  auto* r = go->AddComponent<render::SpriteRenderer>();
  r->sprite = s;
  r->sortingOrder = order;
  return r;
}

// A clip that plays when its object is shown.
void AutoPlay(GameObject* go, std::shared_ptr<AnimationClip> clip) {
  auto* a = go->AddComponent<engine::Animation>();
  a->AddClip(clip, clip->name);
  a->clip = clip;
  a->playAutomatically = true;
}


// The explosion: idle until given a colour, a 0.4 second burst that reports its end to the piece,
// then it holds until the pool takes it back ("stop").
std::shared_ptr<engine::AnimatorController> ExplosionController() {
  // Built on the first call and shared by every explosion made afterwards.
  static std::shared_ptr<engine::AnimatorController> controller = [] {
    auto c = std::make_shared<engine::AnimatorController>("ItemExpl");
    auto burst = std::make_shared<AnimationClip>("explode");
    // These scales multiply the root's. DestroyCor sets the root to 0.5, so the burst is seen
    // growing from 0.25 to 0.8.
    burst->SetCurve("Sprite", "localScale.x", AnimationCurve({{0, 0.5f}, {0.15f, 1.3f}, {0.4f, 1.6f}}));
    burst->SetCurve("Sprite", "localScale.y", AnimationCurve({{0, 0.5f}, {0.15f, 1.3f}, {0.4f, 1.6f}}));
    burst->SetCurve("Sprite", "localRotation", AnimationCurve::Linear(0, 0, 0.4f, 40));
    burst->SetCurve("Sprite", "color.a", AnimationCurve({{0, 1}, {0.2f, 1}, {0.4f, 0}}));
    // Fires on the last key, just as alpha reaches 0. DestroyCor sets the piece on ItemAnimEvents
    // before it writes the colour, so the receiver already has its piece when the burst begins.
    burst->AddEvent(0.4f, "SetAnimationDestroyingFinished");
    c->AddState("idle", nullptr);
    c->AddState("explode", burst);
    c->AddState("done", nullptr);
    c->SetDefaultState("idle");
    // 10 means no colour: the transition below accepts only 0 to 9, so a new explosion stays idle.
    // ReturnToPool writes 10 again along with "stop"; with a valid colour left in place, idle
    // would lead straight into another burst.
    c->AddParameter("color", engine::AnimatorParameterType::Int, 10);
    c->AddParameter("stop", engine::AnimatorParameterType::Trigger);
    c->AddTransition("idle", "explode",
                     {engine::AnimatorCondition::Greater("color", -1), engine::AnimatorCondition::Less("color", 10)});
    // The burst ends at 0.4 seconds but the pool takes the entry back after 1 second, and the
    // colour stays valid in between. Going to "done" rather than "idle" keeps the burst from
    // repeating in that gap.
    c->AddExitTransition("explode", "done");
    c->AddTransition("done", "idle", {engine::AnimatorCondition::OnTrigger("stop")});
    // Lets a "stop" that arrives during the burst end it as well.
    c->AddTransition("explode", "idle", {engine::AnimatorCondition::OnTrigger("stop")});
    return c;
  }();
  return controller;
}

// The animator and ItemAnimEvents belong on the root, where DestroyCor looks for them with
// GetComponent. The child must be called "Sprite", the path used by the burst's curves.
GameObject* BuildExplosion(Transform* parent) {
  GameObject* go = GameObject::Create("ItemExpl", parent);
  GameObject* pic = GameObject::Create("Sprite", &go->transform());
  AddPicture(pic, Picture("explosion_0"), kEffectOrder);
  auto* anim = go->AddComponent<engine::Animator>();
  anim->SetController(ExplosionController());
  go->AddComponent<ItemAnimEvents>();
  auto* look = go->AddComponent<ExplosionPicture>();
  // The position in the list is the piece colour, which ExplosionPicture uses directly as its
  // index.
  for (int c = 0; c < kMaxPieceColors; ++c) look->pictures.push_back(Picture("explosion_" + std::to_string(c)));
  return go;
}

// The swirl fades out at exactly 1 second, the lifetime DestroyCor gives the copy; a longer clip
// would be cut off while still visible.
GameObject* BuildReplace(Transform* parent) {
  GameObject* go = GameObject::Create("Replace", parent);
  GameObject* pic = GameObject::Create("Sprite", &go->transform());
  AddPicture(pic, Picture("colour_replace"), kEffectOrder);
  auto swirl = std::make_shared<AnimationClip>("Replace");
  swirl->SetCurve("Sprite", "localRotation", AnimationCurve::Linear(0, 0, 1, -300));
  swirl->SetCurve("Sprite", "localScale.x", AnimationCurve({{0, 0.2f}, {0.3f, 1.1f}, {1, 0.6f}}));
  swirl->SetCurve("Sprite", "localScale.y", AnimationCurve({{0, 0.2f}, {0.3f, 1.1f}, {1, 0.6f}}));
  swirl->SetCurve("Sprite", "color.a", AnimationCurve({{0, 0.9f}, {0.5f, 0.9f}, {1, 0}}));
  AutoPlay(go, swirl);
  return go;
}

// All sparks start at time 0 and live 0.8 seconds, so they are gone before DestroyCor removes the
// copy after 1 second. DestroyCor also tints them through startColor when the piece's colour has
// an entry.
GameObject* BuildFirework(Transform* parent) {
  GameObject* go = GameObject::Create("Firework", parent);
  auto* ps = go->AddComponent<render::ParticleSystem>();
  ps->sprite = Picture("firework_spark");
  ps->bursts = {{0.0f, 28}};
  ps->startLifetime = 0.8f;
  ps->startSpeed = 4.0f;
  ps->startSpeedSpread = 0.6f;
  ps->startSize = 0.35f;
  ps->gravity = 4.0f;
  ps->shapeRadius = 0.3f;
  ps->duration = 0.8f;
  ps->sortingOrder = kEffectOrder + 1;
  // A ring flashes where the package was.
  GameObject* ring = GameObject::Create("Ring", &go->transform());
  AddPicture(ring, Picture("circle_burst"), kEffectOrder);
  auto flash = std::make_shared<AnimationClip>("Firework");
  flash->SetCurve("Ring", "localScale.x", AnimationCurve({{0, 0.3f}, {0.5f, 1.8f}}));
  flash->SetCurve("Ring", "localScale.y", AnimationCurve({{0, 0.3f}, {0.5f, 1.8f}}));
  flash->SetCurve("Ring", "color.a", AnimationCurve({{0, 1}, {0.5f, 0}}));
  AutoPlay(go, flash);
  return go;
}

// Built lying along a row; StrippedShow turns the copy by 90 degrees for a column. The clip scales
// only the child, which leaves the root's scale free for FitBeamToBoard.
GameObject* BuildStripes(Transform* parent) {
  GameObject* go = GameObject::Create("Stripes", parent);
  GameObject* beam = GameObject::Create("Beam", &go->transform());
  AddPicture(beam, Picture("stripe_beam"), kEffectOrder);
  // The beam shoots out along the whole line both ways, flares and thins away.
  auto shot = std::make_shared<AnimationClip>("Stripes");
  shot->SetCurve("Beam", "localScale.x", AnimationCurve({{0, 0.2f}, {0.15f, kStripeBeamReach}, {1, kStripeBeamReach}}));
  shot->SetCurve("Beam", "localScale.y", AnimationCurve({{0, 1.4f}, {0.15f, 1.6f}, {0.6f, 0.8f}, {1, 0.1f}}));
  shot->SetCurve("Beam", "color.a", AnimationCurve({{0, 1}, {0.5f, 1}, {1, 0}}));
  AutoPlay(go, shot);
  return go;
}

GameObject* UiChild(const std::string& name, GameObject* parent, engine::Vec2 offset, engine::Vec2 size) {
  GameObject* go = GameObject::Create(name, &parent->transform());
  go->AddComponent<render::RectTransform>()->Place({0.5f, 0.5f}, offset, size);
  return go;
}

// A banner: a plate picture, a label over it, and the pop-in, hold and fade clip.
GameObject* Banner(GameObject* canvas, const std::string& name, const char* picture, engine::Vec2 size,
                   const std::string& words, int fontSize, Color outline, float seconds) {
  GameObject* go = UiChild(name, canvas, {0, 120}, size);
  auto* plate = go->AddComponent<render::Image>();
  plate->sprite = Picture(picture);
  plate->raycastTarget = false;
  GameObject* labelObj = GameObject::Create("Text", &go->transform());
  labelObj->AddComponent<render::RectTransform>()->FillParent();
  auto* label = labelObj->AddComponent<render::Text>();
  label->text = words;
  label->fontSize = fontSize;
  label->fontStyle = render::FontStyle::Bold;
  label->alignment = render::TextAnchor::MiddleCenter;
  label->color = Color::White();
  label->outline = true;
  label->outlineColor = outline;
  label->outlineWidth = 3;
  label->raycastTarget = false;
  auto clip = std::make_shared<AnimationClip>(name);
  // The keys are in order only if seconds is above 0.6. With 1.2 the banner pops in until 0.3,
  // holds until 0.9 and fades by 1.2.
  clip->SetCurve("", "localScale.x", AnimationCurve({{0, 0.2f}, {0.2f, 1.1f}, {0.3f, 1}, {seconds - 0.3f, 1}, {seconds, 1.15f}}));
  clip->SetCurve("", "localScale.y", AnimationCurve({{0, 0.2f}, {0.2f, 1.1f}, {0.3f, 1}, {seconds - 0.3f, 1}, {seconds, 1.15f}}));
  clip->SetCurve("", "color.a", AnimationCurve({{0, 1}, {seconds - 0.3f, 1}, {seconds, 0}}));
  // The label is a graphic of its own, so it needs its own fade; the scale reaches it through the
  // parent transform.
  clip->SetCurve("Text", "color.a", AnimationCurve({{0, 1}, {seconds - 0.3f, 1}, {seconds, 0}}));
  // The name must match the message SelfHidingBanner registers, otherwise the banner would stay
  // active after fading.
  clip->AddEvent(seconds, "HideBanner");
  auto* a = go->AddComponent<engine::Animation>();
  a->AddClip(clip, name);
  a->clip = clip;
  a->playAutomatically = false;
  go->AddComponent<SelfHidingBanner>();
  // Starts hidden. Activating the object is enough to show it, since SelfHidingBanner then plays
  // the clip.
  go->SetActive(false);
  return go;
}

}  // namespace

// Per piece colour (the art's base colours), for score numbers and package sparks.
const std::vector<Color>& PieceColours() {
  static const std::vector<Color> colours = {
      Color::FromRGBA8(0xee, 0x31, 0x48), Color::FromRGBA8(0xff, 0x87, 0x17), Color::FromRGBA8(0xff, 0xcc, 0x12),
      Color::FromRGBA8(0x3f, 0xc2, 0x4a), Color::FromRGBA8(0x2a, 0x86, 0xee), Color::FromRGBA8(0x9c, 0x48, 0xe4)};
  return colours;
}
// A darker partner for each entry of PieceColours, in the same order; a colour added to one list
// needs its counterpart in the other.
const std::vector<Color>& PieceOutlineColours() {
  static const std::vector<Color> colours = {
      Color::FromRGBA8(0x8e, 0x0f, 0x2a), Color::FromRGBA8(0xa3, 0x42, 0x08), Color::FromRGBA8(0xa0, 0x6c, 0x00),
      Color::FromRGBA8(0x17, 0x70, 0x2a), Color::FromRGBA8(0x12, 0x46, 0x9c), Color::FromRGBA8(0x53, 0x1b, 0x8e)};
  return colours;
}

// Finds the picture even if it is inactive. BuildExplosion adds this component after the picture
// and the animator, so both are there to be found.
void ExplosionPicture::Awake() {
  anim_ = GetComponent<engine::Animator>();
  renderer_ = gameObject()->GetComponentInChildren<render::SpriteRenderer>(true);
}

// Takes the colour from the animator, so whoever starts a burst sets one value for both motion and
// picture. Colour 2 shows explosion_2; a value outside the list leaves the last picture in place.
void ExplosionPicture::LateUpdate() {
  engine::Animator* a = anim_.get();
  render::SpriteRenderer* r = renderer_.get();
  // A pooled entry is idle while its picture is off.
  if (!a || !r || !r->enabled()) return;
  const int c = a->GetInteger("color");
  if (c >= 0 && static_cast<std::size_t>(c) < pictures.size()) r->sprite = pictures[static_cast<std::size_t>(c)];
}

SelfHidingBanner::SelfHidingBanner() {
  RegisterMessage("HideBanner", [this] { gameObject()->SetActive(false); });
}

// Runs at each activation, so the same banner can be shown again and again. Play without a name
// uses the default clip set in Banner.
void SelfHidingBanner::OnEnable() {
  if (auto* a = GetComponent<engine::Animation>()) a->Play();
}

// The paths must match the strings used for loading elsewhere. Install takes the presence of
// ItemExpl as proof that all four are registered, so they should be registered together.
void RegisterTemplates() {
  using engine::Resources;
  Resources::RegisterTemplate("Prefabs/Effects/ItemExpl", BuildExplosion);
  Resources::RegisterTemplate("Prefabs/Effects/Replace", BuildReplace);
  Resources::RegisterTemplate("Prefabs/Effects/Firework", BuildFirework);
  Resources::RegisterTemplate("Prefabs/Effects/Stripes", BuildStripes);
}

// Needs the templates registered first. With stripesEffect null, StrippedShow returns without
// drawing a beam.
void AssignEditorValues(Cascade& cascade) { cascade.stripesEffect = engine::Resources::Load("Prefabs/Effects/Stripes"); }

// Without a canvas nothing is built and praiseWords keeps its contents. The no-more-matches banner
// is not handed back, while the praise banners are returned through the list.
void BuildHud(GameObject* canvas, std::vector<engine::Ref<GameObject>>& praiseWords) {
  if (!canvas) return;
  Banner(canvas, "NoMoreMatches", "banner_no_more_matches", {480, 120}, "No more matches", 34,
         Color::FromRGBA8(0x12, 0x30, 0x70), 1.6f);
  praiseWords.clear();
  const char* words[] = {"Sweet!", "Great!", "Super!", "Wonderful!"};
  // Incremented before use, so the objects are named gratzWord1 to gratzWord4 while their list
  // positions run from 0 to 3.
  int n = 0;
  for (const char* w : words)
    praiseWords.emplace_back(Banner(canvas, "gratzWord" + std::to_string(++n), "banner_praise", {400, 120}, w, 40,
                                      Color::FromRGBA8(0x9c, 0x1d, 0x5a), 1.2f));
}

// Can be called for a later cascade: registration is skipped once the templates load, but each
// call builds new banners and a new AI object. The finder shares the cascade's board, and the
// cascade gets the finder in return.
AI* Install(Cascade& cascade, GameObject* canvas, std::vector<engine::Ref<GameObject>>& praiseWords) {
  if (!engine::Resources::Load("Prefabs/Effects/ItemExpl")) RegisterTemplates();
  AssignEditorValues(cascade);
  BuildHud(canvas, praiseWords);
  GameObject* host = GameObject::Create("AI");
  AI* ai = host->AddComponent<AI>();
  ai->board = cascade.sharedBoard();
  cascade.hintFinder = ai;
  return ai;
}

// The curves hold absolute local values read here, so the bonus must already have its final
// parent; DestroyCor reparents it first. A bonus at y 1 with scale 0.5 rises to 3.5 while swelling
// to 0.8 and settling at 0.6. The flight lasts 1 second, the same as the delay before DestroyCor
// has it destroyed.
void PlayTimeBonusFlight(GameObject* bonus) {
  if (!bonus) return;
  const engine::Vec3 from = bonus->transform().localPosition();
  const engine::Vec3 scale = bonus->transform().localScale();
  auto clip = std::make_shared<AnimationClip>("5secfly");
  clip->SetCurve("", "localPosition.x", AnimationCurve::Constant(0, 1, from.x));
  clip->SetCurve("", "localPosition.y", AnimationCurve({{0, from.y}, {1, from.y + 2.5f}}));
  clip->SetCurve("", "localScale.x", AnimationCurve({{0, scale.x}, {0.3f, scale.x * 1.6f}, {1, scale.x * 1.2f}}));
  clip->SetCurve("", "localScale.y", AnimationCurve({{0, scale.y}, {0.3f, scale.y * 1.6f}, {1, scale.y * 1.2f}}));
  clip->SetCurve("", "color.a", AnimationCurve({{0, 1}, {0.6f, 1}, {1, 0}}));
  auto* a = bonus->GetComponent<engine::Animation>();
  if (!a) a = bonus->AddComponent<engine::Animation>();
  a->playAutomatically = false;
  if (!a->GetClip("5secfly")) a->AddClip(clip, "5secfly");
  a->Play("5secfly");
}

}  // namespace match_effects
