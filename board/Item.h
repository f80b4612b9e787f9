#pragma once
// A piece: its colour, its kind, and the pictures of every colour and kind. A new piece picks a
// colour its neighbours do not already show, may become an ingredient or carry a time bonus, and
// changes kind through its appear animation.
#include <string>
#include <string_view>
#include <vector>

#include "board/Board.h"
#include "board/StripedItem.h"
#include "levels/LevelTypes.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"

class Square;

// A piece sits this much nearer the viewer than its cell.
inline constexpr float kPieceDepth = 0.2f;
// A piece this near its cell (or nearer) does not fall to it: it is put there.
inline constexpr float kShortestFall = 0.5f;

class Item : public engine::Behaviour {
 public:
  // Pictures and templates per colour (set by the piece template).
  std::vector<render::SpritePtr> items;
  std::vector<const engine::Template*> prefabs;
  std::vector<StripedItem> stripedItems;
  std::vector<render::SpritePtr> packageItems;
  std::vector<render::SpritePtr> bombItems;
  std::vector<render::SpritePtr> ingredientItems;
  engine::Ref<render::SpriteRenderer> sprRenderer;
  engine::Ref<engine::Animator> anim;

  engine::Ref<Square> square;

  // Read freely; written through SetFalling and BeginClearing, which keep the lists below.
  bool falling = false;
  ItemsTypes nextType = ItemsTypes::NONE;
  ItemsTypes currentType = ItemsTypes::NONE;
  ItemsTypes debugType = ItemsTypes::NONE;
  int COLOR = -1;  // no colour until the piece picks one on its first frame
  bool destroying = false;
  bool appeared = false;
  bool animationFinished = false;
  bool justCreatedItem = false;
  float xScale = 1, yScale = 1;
  bool boost = false;
  engine::Vec2 moveDirection;

  ItemsTypes NextType() const { return nextType; }
  void NextType(ItemsTypes t) { nextType = t; }
  int color() const { return COLOR; }
  void color(int c) { COLOR = c; }

  Item();
  ~Item() override;

  void Start() override;
  void Update() override;
  // Hidden or destroyed, the piece stops breathing (for good, as a routine of it would).
  void OnDisable() override;

  void GenColor(int exceptColor = -1, bool onlyNONEType = false);
  void SetColor(int col);
  void ChangeType();
  void SetAppeared();
  void StartIdleAnim();
  void StopIdleAnim();
  void SetAnimationDestroyingFinished();
  void PlayDestroyAnimation(std::string_view anim_name);
  Item* GetLeftItem() const;
  Item* GetTopItem() const;

  // ---- what the cascade waits for, kept as the flags change so that a board at rest costs
  // nothing to ask: an active piece is falling; an active piece is being cleared and its
  // clearing animation has not ended ----
  static bool AnyFalling();
  static bool AnyClearing();
  // The pieces falling now, in the order they started (some may be hidden).
  static const std::vector<Item*>& FallingPieces();
  void SetFalling(bool value);
  // The piece is being cleared (`destroying`); it counts as clearing until its animation ends.
  void BeginClearing();

  // Falling toward the cell.
  void StartFalling();
  void CheckNeedToFall(Square* target);

  // The picture shown now (null without one).
  render::SpritePtr sprite() const;

 private:
  void SetSprite(const render::SpritePtr& s);
  // Shows the picture of a striped piece, package or colour bomb of this colour; false for the
  // other kinds (plain, ingredient), whose picture comes from elsewhere.
  bool SetSpecialSprite(ItemsTypes kind);
  void StartFallRoutine();
  engine::Routine ChangeTypeCor();
  // One breath step: the scale swings between high and low, a physics step at a time.
  void Breathe();
  static void BreatheAll();
  engine::Routine FallingCor(engine::Ref<Square> target, bool animate);
  // The breathing: all breathing pieces take their step in one pass per physics step, from the
  // step after they started, instead of each resuming a routine of its own.
  float breathLow_ = 0, breathHigh_ = 0, breathSpeed_ = 0;
  bool breathGrowing_ = false;
  long breathFrom_ = 0;
  std::size_t breathingSlot_ = ~std::size_t{0};
  engine::Coroutine fallRoutine_;
  engine::Coroutine changeRoutine_;
  std::size_t fallingSlot_ = ~std::size_t{0}, clearingSlot_ = ~std::size_t{0};
  bool breathing_ = false;
};

// The plain colour a new piece takes: the colours 0 .. colorLimit - 1 that are neither exceptColor nor
// shown by the excluded neighbours, drawn uniformly; with no colour left, the first draw stands.
// A random draw over all colours is always made first, so the random sequence does not depend on
// the neighbours.
int ChooseColor(int colorLimit, int exceptColor, const std::vector<int>& neighbourColors);
