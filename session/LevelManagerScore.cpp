// Score with its floating numbers, stars, goal counting with the flights to the HUD, the clock of
// time-limited levels and the decision after each settled move or clock second.
#include "board/Item.h"
#include "platform/engine/AnimationCurve.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/render/Graphic.h"
#include "platform/render/SpriteRenderer.h"
#include "session/GoalOffer.h"
#include "session/LevelManager.h"
#include "session/SessionAudio.h"

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// The score is added first, so the view is handed a session that already includes the gain.
void LevelManager::PopupScore(int value, Vec3 pos, int color) {
  AddScore(value);
  view.ScoreGained(*this, sounds.get(), value, pos, color);
}

// Gives one shared point for all goals: the middle of the view, 92% of the way up. With a view
// from -7 to 7 that is 5.88, close to the fixed height used when there is no camera.
Vec2 LevelManager::GoalWidgetPosition(const TargetObject& /*goal*/) const {
  // The goal widgets sit along the top of the view.
  if (engine::Camera* cam = engine::Camera::main()) {
    const engine::Rect shown = cam->ViewRect();
    return {shown.x + shown.width / 2, shown.y + shown.height * 0.92f};
  }
  return {0, 6};
}

// Offers the object to each unfinished goal and starts a flight for every goal that accepts it.
// The flight uses a copy, so the original can be destroyed at once.
void LevelManager::CheckCollectedTarget(GameObject* item) {
  if (!item) return;
  for (TargetObject& t : targetObject) {
    if (t.Done() || !t.SetOff(GoalOfferFor(item), 1)) continue;
    // Each goal that counted the piece gets its own copy flying to its widget.
    GameObject* copy = GameObject::Create("collected");
    copy->transform().SetPosition(item->transform().position());
    copy->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
    auto* r = copy->AddComponent<render::SpriteRenderer>();
    if (auto* source = item->GetComponentInChildren<render::SpriteRenderer>(true)) r->sprite = source->sprite;
    r->sortingLayerName = "UI";
    r->sortingOrder = 1;
    StartCoroutine(StartAnimateIngredient(copy, GoalWidgetPosition(t)));
  }
}

// Flies a collected copy to its goal widget and destroys it. While ingredientFly is set,
// BoardAtRest leaves out its win or lose check, so the check is made here on landing. The Ref ends
// the flight early if the object is destroyed on the way.
engine::Routine LevelManager::StartAnimateIngredient(engine::Ref<GameObject> item, Vec2 pos) {
  ingredientFly = true;
  if (item) {
    const Vec3 from = item->transform().localPosition();
    engine::AnimationCurve x({{0, from.x}, {0.4f, pos.x}});
    engine::AnimationCurve y({{0, from.y}, {0.5f, pos.y}});
    // The extra key in between, up to 2 below or 0.5 above the start, bends the path differently
    // for each flight.
    y.AddKey(0.2f, from.y + engine::Random::Range(-2.0f, 0.5f));
    const double start = engine::Time::time();
    const float speed = engine::Random::Range(0.4f, 0.6f);
    for (bool first = true; item; first = false) {
      const float t = static_cast<float>(engine::Time::time() - start) * speed;
      // Curve time 0.5 is the end of the y curve. At speed 0.5 that takes 1 second, and over the
      // whole speed range about 0.83 to 1.25 seconds.
      if (!first && t >= 0.5f) break;
      item->transform().SetLocalPosition({x.Evaluate(t), y.Evaluate(t), 0});
      item->transform().SetLocalRotation(item->transform().localRotation() - engine::Time::deltaTime() * 1000);
      co_await engine::WaitForFixedUpdate();
    }
  }
  if (item) engine::Destroy(item);
  if (GameStatus == GameState::Playing && !IsIngredientFalling()) CheckWinLose();
  ingredientFly = false;
}

// The old clock is stopped before a new one starts, as two running together would take time off
// twice as fast. Levels limited by moves end up with no clock.
void LevelManager::RestartClock() {
  StopCoroutine(clock_);
  clock_ = {};
  if (limitType == LIMIT::TIME) clock_ = StartCoroutine(TimeTick());
}

// Ticks before it waits, so the first tick comes right at the start. The win or lose check is held
// back while pieces fall, and the loop ends once the state is Map.
engine::Routine LevelManager::TimeTick() {
  for (;;) {
    if (TickClock() && IsAllItemsFallDown()) CheckWinLose();
    if (GameStatus == GameState::Map) co_return;
    co_await engine::WaitForSeconds(1);
  }
}

// Both this and IsIngredientFalling answer true throughout PreWinAnimations, whatever the pieces
// are doing.
bool LevelManager::IsAllItemsFallDown() const {
  return GameStatus == GameState::PreWinAnimations || !Item::AnyFalling();
}

bool LevelManager::IsIngredientFalling() const {
  if (GameStatus == GameState::PreWinAnimations) return true;
  for (const Item* piece : Item::FallingPieces())
    if (piece->currentType == ItemsTypes::INGREDIENT && piece->gameObject()->activeInHierarchy()) return true;
  return false;
}

// Scores one destroyed layer. Only BLOCK is offered to the goals and lowers TargetBlocks; a
// THRIVING hit leaves the flag that stops BoardAtRest from growing a new block. Kinds not listed
// score nothing.
void LevelManager::LayerHit(SquareTypes kind, Vec3 where, GameObject* goalObject) {
  switch (kind) {
    case SquareTypes::BLOCK:
      CheckCollectedTarget(goalObject);
      PopupScore(scoreForBlock, where, 0);
      TargetBlocks(TargetBlocks() - 1);
      break;
    case SquareTypes::WIREBLOCK: PopupScore(scoreForWireBlock, where, 0); break;
    case SquareTypes::SOLIDBLOCK: PopupScore(scoreForSolidBlock, where, 0); break;
    case SquareTypes::THRIVING:
      PopupScore(scoreForThrivingBlock, where, 0);
      thrivingBlockDestroyed = true;
      break;
    default: break;
  }
}

// The piece counts towards the goals even when no score is shown for it.
void LevelManager::PieceCleared(GameObject* piece, Vec3 where, int colour, bool showScore) {
  if (showScore) PopupScore(scoreForItem, where, colour);
  CheckCollectedTarget(piece);
}

void LevelManager::TimeBonusCollected() {
  if (GameStatus == GameState::Playing) Limit += 5;
}

// Runs the end of a move in a fixed order: growth reads the flag before it is reset for the next
// move. The state is tested again before the praise, since CheckWinLose may have ended play.
void LevelManager::BoardAtRest(int rounds) {
  // A thriving block grows when the move destroyed none.
  if (!thrivingBlockDestroyed) ThrivingSpread();
  thrivingBlockDestroyed = false;
  if (GameStatus == GameState::Playing && !ingredientFly) CheckWinLose();
  if (rounds >= 3 && GameStatus == GameState::Playing) view.Praise();
}

void LevelManager::PlaySound(std::string_view clip) { session_audio::PlayNamed(sounds.get(), clip); }
