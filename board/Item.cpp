/*
 * Carries a piece from its first frame to its clearing. Start has GenColor pick its look, a fall
 * routine brings it to its cell, and ChangeType turns it into a special kind once its animation
 * has called SetAppeared. Three rosters shared by all pieces hold those falling, breathing and
 * clearing; they match the pieces' flags only while these change through the methods here.
 * nextType holds a kind still to be applied, while currentType and debugType are set together when
 * it takes effect.
 */
#include "board/Item.h"

#include <algorithm>
#include <cmath>

#include "board/Board.h"
#include "board/BoardRules.h"
#include "board/Square.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Roster.h"
#include "platform/engine/Time.h"

using engine::Random;
using engine::Vec3;

int ChooseColor(int colorLimit, int exceptColor, const std::vector<int>& neighbourColors) {
  std::vector<int> candidates;
  for (int i = 0; i < colorLimit; ++i)
    if (i != exceptColor && std::find(neighbourColors.begin(), neighbourColors.end(), i) == neighbourColors.end())
      candidates.push_back(i);
  // With colorLimit 5, exceptColor 2 and neighbours showing 0 and 4, the candidates are 1 and 3,
  // and the second draw picks between them. An exceptColor of -1 rules nothing out.
  int r = Random::Range(0, colorLimit);
  if (!candidates.empty()) r = candidates[static_cast<std::size_t>(Random::Range(0, static_cast<int>(candidates.size())))];
  return r;
}

namespace {
// The rosters are allocated once and never freed, so a piece destroyed late in shutdown can still
// take itself off them.
engine::Roster<Item>& Falling() {
  static auto* falling = new engine::Roster<Item>();
  return *falling;
}
engine::Roster<Item>& Breathing() {
  static auto* breathing = new engine::Roster<Item>();
  return *breathing;
}
engine::Roster<Item>& Clearing() {
  static auto* clearing = new engine::Roster<Item>();
  return *clearing;
}
// Hidden pieces stay on their roster but do not count here, so they cannot hold up a caller
// waiting for the answer to turn false.
bool AnyActive(engine::Roster<Item>& pieces) {
  for (const Item* p : pieces.items())
    if (p->gameObject()->activeInHierarchy()) return true;
  return false;
}

// Gives null for an index outside the list. COLOR is used as an index and may be -1 or a value
// with no entry of its own.
template <class T>
const T* At(const std::vector<T>& v, int i) {
  return i >= 0 && static_cast<std::size_t>(i) < v.size() ? &v[static_cast<std::size_t>(i)] : nullptr;
}
}  // namespace

Item::Item() {
  // Only the first piece constructed adds the breathing pass. A second registration would move
  // every breathing piece twice per physics step.
  static bool installed = false;
  if (!installed) {
    installed = true;
    // With the physics step, so breathing pieces keep a sleeping window drawing as they did.
    engine::Engine::Get().AddSystem(engine::Phase::Physics, &Item::BreatheAll,
                                    [] { return !Breathing().items().empty(); });
  }
  RegisterMessage("SetAppeared", [this] { SetAppeared(); });
  RegisterMessage("SetAnimationDestroyingFinished", [this] { SetAnimationDestroyingFinished(); });
}

// The rosters hold plain pointers, so a piece must leave all three before it goes, whichever of
// them it is on.
Item::~Item() {
  Breathing().Remove(this, breathingSlot_);
  Falling().Remove(this, fallingSlot_);
  Clearing().Remove(this, clearingSlot_);
}

bool Item::AnyFalling() { return AnyActive(Falling()); }
bool Item::AnyClearing() { return AnyActive(Clearing()); }
const std::vector<Item*>& Item::FallingPieces() { return Falling().items(); }

void Item::SetFalling(bool value) {
  // An unchanged value must stop here: adding a piece twice would overwrite its slot and leave a
  // stale entry behind.
  if (value == falling) return;
  falling = value;
  if (value)
    Falling().Add(this, fallingSlot_);
  else
    Falling().Remove(this, fallingSlot_);
}

void Item::BeginClearing() {
  if (destroying) return;
  destroying = true;
  // If the clearing animation has already ended, the piece stays off the roster, since no later
  // end message would be due to take it off.
  if (!animationFinished) Clearing().Add(this, clearingSlot_);
}

render::SpritePtr Item::sprite() const { return sprRenderer ? sprRenderer->sprite : nullptr; }

void Item::SetSprite(const render::SpritePtr& s) {
  if (sprRenderer) sprRenderer->sprite = s;
}

// True means the kind is a special one, even when no picture exists for this COLOR; the old
// picture then stays. A bomb uses the first bomb picture whatever its colour.
bool Item::SetSpecialSprite(ItemsTypes kind) {
  const render::SpritePtr* picture = nullptr;
  switch (kind) {
    case ItemsTypes::VERTICAL_STRIPPED:
      if (const auto* s = At(stripedItems, COLOR)) picture = &s->vertical;
      break;
    case ItemsTypes::HORIZONTAL_STRIPPED:
      if (const auto* s = At(stripedItems, COLOR)) picture = &s->horizontal;
      break;
    case ItemsTypes::PACKAGE:
      picture = At(packageItems, COLOR);
      break;
    case ItemsTypes::BOMB:
      picture = At(bombItems, 0);
      break;
    default:
      return false;
  }
  if (picture) SetSprite(*picture);
  return true;
}

void Item::Start() {
  gameObject()->SetName("item " + std::to_string(gameObject()->creationSerial()));
  // Counts the piece as falling until it is placed. GenColor starts no fall for a special piece,
  // so the branch below clears the flag itself.
  SetFalling(true);
  // Must run before nextType is cleared, because it reads nextType to choose the picture. A
  // special piece keeps the COLOR it was given beforehand.
  GenColor(-1, false);
  const BoardRules* rules = square && square->board ? square->board->rules : nullptr;
  if (nextType != ItemsTypes::NONE) {
    // A special piece left by a match: it stands in its cell at once.
    currentType = debugType = nextType;
    nextType = ItemsTypes::NONE;
    if (square) transform().SetPosition(square->transform().position() - Vec3(0, 0, kPieceDepth));
    SetFalling(false);
  } else if (rules && rules->PlayedLevel().limitType == LIMIT::TIME && Random::Range(0, 28) == 1) {
    // The upper bound 28 is excluded, so one draw in 28 adds the bonus. It has to come after
    // GenColor, which may remove the piece's other children when it adds a decoration.
    if (engine::GameObject* bonus = engine::Instantiate(engine::Resources::Load("Prefabs/5sec"), &transform())) {
      bonus->SetName("5sec");
      bonus->transform().SetLocalScale({2, 2, 2});
      bonus->transform().SetLocalPosition({0, 0, 0});
    }
  }
  xScale = transform().localScale().x;
  yScale = transform().localScale().y;
}

void Item::Update() {
  // A kind written straight into currentType is taken back unless debugType agrees (once: a change
  // already waiting for the appear animation will apply it).
  if (currentType != ItemsTypes::INGREDIENT && currentType != debugType && !changeRoutine_.IsRunning()) {
    // ChangeTypeCor takes the kind to apply from nextType, so it is set before the call.
    nextType = debugType;
    ChangeType();
  }
}

// Draws a colour unlike those shown to the left, to the right and below, then settles the kind.
// Without a cell, board or rules it changes nothing.
void Item::GenColor(int exceptColor, bool onlyNONEType) {
  Square* sq = square.get();
  const Board* board = sq ? sq->board.get() : nullptr;
  const BoardRules* rules = board ? board->rules : nullptr;
  if (!rules) return;
  const LevelFields& level = rules->PlayedLevel();
  const int col = sq->col, row = sq->row;
  std::vector<int> shown;
  auto exclude = [&](Square* s, bool counts) {
    if (s && counts && s->item) shown.push_back(s->item->COLOR);
  };
  if (col >= 2) {
    Square* left = board->GetSquare(col - 1, row);
    exclude(left, left && left->CanGoInto());
  }
  if (col < level.maxCols - 1) {
    Square* right = board->GetSquare(col + 1, row);
    exclude(right, right && right->CanGoOut());
  }
  Square* below = board->GetSquare(col, row + 1);
  exclude(below, below && below->CanGoOut());

  const int r = ChooseColor(level.colorLimit, exceptColor, shown);
  // The plain picture goes on first because plainColor below reads the colour back from it.
  if (const auto* p = At(items, r)) SetSprite(*p);

  // A special kind shows its picture; a plain piece may still become an ingredient.
  if (!SetSpecialSprite(nextType)) {
    // The colour is the index of the shown picture in items. If r has no picture, the earlier one
    // is still shown and its index counts; a picture that is not in the list gives r.
    auto plainColor = [&] {
      auto it = std::find(items.begin(), items.end(), sprite());
      return it == items.end() ? r : static_cast<int>(it - items.begin());
    };
    bool anyIngredientGoal = false;
    for (const auto& goal : rules->Goals()) {
      if (goal.type != Target::INGREDIENT) continue;
      anyIngredientGoal = true;
      StartFallRoutine();
      // The draw comes first, as every goal makes one whatever the other tests say.
      const bool chance = Random::Range(0, level.Limit) == 0;
      // An ingredient needs a row below it to fall through, and CountPictures must be under the
      // goal's count: 1 against 2 allows another, 2 against 2 leaves the piece plain.
      if (chance && row + 1 < level.maxRows && !onlyNONEType && !goal.Done() && goal.icon &&
          Board::CountPictures(goal.icon->name) < goal.GetCount()) {
        COLOR = kIngredientColor;
        currentType = ItemsTypes::INGREDIENT;
        // The piece's own copy of the picture has the goal icon's name and the board's scale.
        render::SpritePtr picture = goal.icon;
        for (const auto& own : ingredientItems)
          if (own && own->name == goal.icon->name) picture = own;
        SetSprite(picture);
        gameObject()->SetName("ingredient_" + std::to_string(COLOR));
      } else if (currentType != ItemsTypes::INGREDIENT) {
        // Not reached once an earlier goal has made the piece an ingredient, so a later goal's
        // failed draw cannot give it a plain colour again.
        COLOR = plainColor();
      }
    }
    if (!anyIngredientGoal) {
      StartFallRoutine();
      COLOR = plainColor();
    }
  }

  // A colour with its own template shows that object instead of the picture. Decorations of an
  // earlier colour are removed first, while the child named "Sprite" stays.
  if (const auto* decoration = At(prefabs, COLOR); decoration && *decoration) {
    if (sprRenderer) sprRenderer->SetEnabled(false);
    for (engine::GameObject* child : transform().children())
      if (child->name() != "Sprite") engine::Destroy(child);
    if (engine::GameObject* d = engine::Instantiate(*decoration, &transform()))
      d->transform().SetLocalPosition({0, 0, 0});
  }
}

void Item::SetColor(int col) {
  COLOR = col;
  // A colour without a plain picture, such as -1, still changes COLOR but leaves the old picture
  // showing.
  if (const auto* p = At(items, col)) SetSprite(*p);
}

void Item::ChangeType() {
  if (!gameObject() || gameObject()->destroyPending()) return;
  // The handle lets Update see that a change is still waiting, so it does not start another every
  // frame.
  changeRoutine_ = StartCoroutine(ChangeTypeCor());
}

// Starts the animation and sound at once but holds back the picture and kind until appeared is
// set. A piece that has already appeared changes without waiting.
engine::Routine Item::ChangeTypeCor() {
  BoardRules* rules = square && square->board ? square->board->rules : nullptr;
  auto sound = [rules](std::string_view clip) {
    if (rules) rules->PlaySound(clip);
  };
  switch (nextType) {
    case ItemsTypes::VERTICAL_STRIPPED:
    case ItemsTypes::HORIZONTAL_STRIPPED:
      if (anim) anim->SetTrigger("appear");
      sound("appearStipedColorBomb");
      break;
    case ItemsTypes::PACKAGE:
      if (anim) anim->SetTrigger("appear");
      sound("appearPackage");
      break;
    case ItemsTypes::BOMB:
      if (anim) anim->SetTrigger("appear");
      sound("appearStipedColorBomb");
      COLOR = kBombColor;
      break;
    default:
      break;
  }
  while (!appeared) co_await engine::WaitForFixedUpdate();
  // nextType is read again after the wait, as it may have been applied or cleared in the meantime.
  if (nextType == ItemsTypes::NONE) co_return;
  SetSpecialSprite(nextType);
  // Both fields change together; if debugType lagged behind, Update would start another change.
  currentType = debugType = nextType;
  nextType = ItemsTypes::NONE;
}

void Item::SetAppeared() {
  // Releases a ChangeTypeCor that is waiting. While the flag stays set, later changes of kind go
  // straight through.
  appeared = true;
  StartIdleAnim();
  if (currentType == ItemsTypes::PACKAGE && anim) anim->SetBool("package_idle", true);
}

void Item::StopIdleAnim() {
  if (!breathing_) return;
  breathing_ = false;
  Breathing().Remove(this, breathingSlot_);
}

void Item::OnDisable() { StopIdleAnim(); }

void Item::StartIdleAnim() {
  // One breath per piece: a second one would fight the first over the scale.
  StopIdleAnim();
  if (!gameObject()->activeInHierarchy()) return;  // a hidden piece does not breathe
  // The bounds come from the current scale: a piece at 0.6 breathes between 0.55 and 0.6 in width.
  breathLow_ = xScale - 0.05f;
  breathHigh_ = xScale;
  // The speed is in scale units per second, so one swing of 0.05 takes from about 0.7 to 2.5
  // seconds and neighbouring pieces drift out of step.
  breathSpeed_ = Random::Range(0.02f, 0.07f);
  breathGrowing_ = false;
  breathFrom_ = engine::Time::fixedStepCount();
  breathing_ = true;
  Breathing().Add(this, breathingSlot_);
}

void Item::BreatheAll() {
  const long step = engine::Time::fixedStepCount();
  for (Item* piece : Breathing().items())
    if (piece->breathFrom_ < step) piece->Breathe();
}

// Width and height move by equal and opposite amounts, so their sum stays the same. The step that
// finds a bound reached only turns the direction, so the width can pass a bound by less than one
// step.
void Item::Breathe() {
  const float step = engine::Time::fixedDeltaTime() * breathSpeed_;
  if (!breathGrowing_) {
    if (xScale > breathLow_) {
      xScale -= step;
      yScale += step;
    } else {
      breathGrowing_ = true;
    }
  } else {
    if (xScale < breathHigh_) {
      xScale += step;
      yScale -= step;
    } else {
      breathGrowing_ = false;
    }
  }
  transform().SetLocalScale({xScale, yScale, 1});
}

void Item::SetAnimationDestroyingFinished() {
  animationFinished = true;
  Clearing().Remove(this, clearingSlot_);
}

void Item::PlayDestroyAnimation(std::string_view anim_name) {
  if (anim) anim->SetTrigger(anim_name);
}

Item* Item::GetLeftItem() const {
  Square* left = square ? square->GetNeighborLeft() : nullptr;
  return left ? left->item.get() : nullptr;
}

Item* Item::GetTopItem() const {
  Square* top = square ? square->GetNeighborTop() : nullptr;
  return top ? top->item.get() : nullptr;
}

// Moves only the links between piece and cells; StartFalling does the movement. The old cell is
// emptied only if it still points to this piece, so one already given to another piece keeps it.
void Item::CheckNeedToFall(Square* target) {
  if (!target) return;
  target->item = this;
  if (Square* old = square.get(); old && old != target && old->item == this) old->item = nullptr;
  square = target;
}

void Item::StartFalling() {
  // A piece in mid-fall keeps its start point and speed. GenColor calls StartFallRoutine directly,
  // because Start has already set falling and this test would stop it.
  if (!falling) StartFallRoutine();
}

void Item::StartFallRoutine() {
  // A new fall replaces one under way (a recoloured piece restarts from where it is).
  StopCoroutine(fallRoutine_);
  fallRoutine_ = {};
  // A piece on (or next to) its cell has no way to go: the fall ends at once, as the routine would
  // in its first step, without making one (the cascade asks every piece after each round).
  Square* target = square.get();
  // The distance includes depth: a piece at rest is kPieceDepth, 0.2, from its cell, well within
  // 0.5.
  if (gameObject()->activeInHierarchy() &&
      (!target || Vec3::Distance(transform().position(), target->transform().position()) <= kShortestFall)) {
    if (target) transform().SetPosition(target->transform().position() - Vec3(0, 0, kPieceDepth));
    if (target) justCreatedItem = false;
    SetFalling(false);
    return;
  }
  fallRoutine_ = StartCoroutine(FallingCor(square, true));
}

engine::Routine Item::FallingCor(engine::Ref<Square> target, bool animate) {
  SetFalling(true);
  if (!target) {
    SetFalling(false);
    co_return;
  }
  // Holding the board here keeps it alive for the landing sound, even if the cell goes during the
  // fall.
  const std::shared_ptr<Board> board = target->board;
  const double startTime = engine::Time::time();
  const Vec3 startPos = transform().position();
  float speed = 10;
  const float distance = Vec3::Distance(startPos, target->transform().position());
  if (distance > kShortestFall) {
    float fracJourney = 0;
    while (fracJourney < 1) {
      // If the cell is destroyed during the fall, the piece stops where it is and is still marked
      // as landed below.
      if (!target) break;
      speed += 0.2f;
      // The growing speed multiplies the whole time elapsed, which makes the fall accelerate. With
      // distance 3 and 0.02 seconds per pass, the 13th pass has 0.24 * 12.6 = 3.02 and lands.
      fracJourney = static_cast<float>(engine::Time::time() - startTime) * speed / distance;
      // The cell's position is read on each pass, so the piece still lands on it if the board
      // moves.
      transform().SetPosition(Vec3::Lerp(startPos, target->transform().position() - Vec3(0, 0, kPieceDepth), fracJourney));
      if (fracJourney >= 1) break;
      co_await engine::WaitForFixedUpdate();
    }
  }
  if (target) transform().SetPosition(target->transform().position() - Vec3(0, 0, kPieceDepth));
  if (distance > kShortestFall && animate) {
    if (anim) anim->SetTrigger("stop");
    if (board && board->rules) board->rules->PlaySound("drop");
  }
  // Comes after the final placing, so when AnyFalling turns false the piece is already on its
  // cell.
  SetFalling(false);
  justCreatedItem = false;
}
