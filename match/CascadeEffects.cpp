// The cascade's side of clearing: colour conversion, the double colour bomb sweep, the line effect,
// the pool of explosion effects and removing every plain piece.
#include "board/Board.h"
#include "board/Item.h"
#include "board/Square.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "match/Cascade.h"
#include "match/Effects.h"
#include "match/Clearing.h"
#include "platform/render/SpriteRenderer.h"

using engine::GameObject;

namespace {
constexpr float kExplPoolReturn = 1.0f;
constexpr float kDoubleBombColumnWait = 0.3f;

render::SpriteRenderer* PictureOf(GameObject* go) {
  return go ? go->GetComponentInChildren<render::SpriteRenderer>(true) : nullptr;
}

// GetExplFromPool treats a disabled picture as free, so switching it off comes last and hands the
// entry back. The effect may be gone after the wait, hence the check.
engine::Routine ReturnToPool(engine::Ref<GameObject> expl) {
  co_await engine::WaitForSeconds(kExplPoolReturn);
  if (!expl) co_return;
  if (auto* a = expl->GetComponent<engine::Animator>()) {
    a->SetTrigger("stop");
    a->SetInteger("color", 10);
  }
  if (auto* r = PictureOf(expl.get())) r->SetEnabled(false);
}

// Pieces already being cleared are passed over by DestroyItem, so a column may be swept while
// other clearings run in it.
void ClearColumn(const Board& board, int col) {
  for (Item* p : board.Pieces(Line::Column, col))
    if (p) match_clearing::DestroyItem(*p, true, "", true);
}
}  // namespace

void Cascade::SetTypeByColor(int p, ItemsTypes kind) {
  for (Item* piece : board_->LivePieces()) {
    if (piece->COLOR != p) continue;
    if (kind == ItemsTypes::VERTICAL_STRIPPED || kind == ItemsTypes::HORIZONTAL_STRIPPED)
      piece->nextType = static_cast<ItemsTypes>(engine::Random::Range(1, 3));  // vertical or horizontal
    else
      piece->nextType = kind;
    piece->ChangeType();
    if (kind == ItemsTypes::NONE) destroyAnyway.emplace_back(piece);
  }
}

// Both sweeps run on the host rather than on the bomb, because CheckChocoBomb clears the bomb
// right after this call. Column `col` belongs to the rightward sweep alone, and just one of the
// two calls Start.
void Cascade::DestroyDoubleBomb(int col) {
  host_.StartCoroutine(DestroyDoubleBombCor(col));
  host_.StartCoroutine(DestroyDoubleBombCorBack(col));
}

// With 9 columns and col 3 this sweep takes columns 3 to 8 and the other 2 to 0; 9 - 3 - 1 = 5 is
// at least 3, so this one starts the cascade, 0.3 seconds after its last column.
engine::Routine Cascade::DestroyDoubleBombCor(int col) {
  for (int i = col; i < board_->cols(); ++i) {
    ClearColumn(*board_, i);
    co_await engine::WaitForSeconds(kDoubleBombColumnWait);
  }
  // The sweep that covers more columns starts the cascade; on a tie the leftward one does.
  if (board_->cols() - col - 1 >= col) Start();
}

engine::Routine Cascade::DestroyDoubleBombCorBack(int col) {
  // With col 0 the loop is skipped and the test below fails, leaving the start to the rightward
  // sweep.
  for (int i = col - 1; i >= 0; --i) {
    ClearColumn(*board_, i);
    co_await engine::WaitForSeconds(kDoubleBombColumnWait);
  }
  if (board_->cols() - col - 1 < col) Start();
}

void Cascade::StrippedShow(GameObject* obj, bool horrizontal) {
  if (!obj || !stripesEffect) return;
  const engine::Vec3 at = obj->transform().position();
  GameObject* beam = engine::Instantiate(stripesEffect, at, horrizontal ? 0.0f : 90.0f);
  if (!beam) return;
  FitBeamToBoard(*beam, at, horrizontal);
  engine::Destroy(beam, 1.0f);
}

// The beam's picture is longer than any board: it is centred on the piece's line and scaled to the
// line's length from edge to edge, so it never crosses the bar or the window around the board.
void Cascade::FitBeamToBoard(GameObject& beam, engine::Vec3 at, bool horizontal) const {
  std::vector<engine::Vec3> centres;
  for (const auto& cell : board_->cells)
    if (cell) centres.push_back(cell->transform().position());
  const engine::Rect grid = engine::BoundingRect(centres.data(), centres.size());
  const int cells = horizontal ? board_->cols() : board_->rows();
  const float span = horizontal ? grid.width : grid.height;
  render::SpriteRenderer* picture = PictureOf(&beam);
  // A single cell has no span between centres, and the division by cells - 1 below needs at least
  // two.
  if (cells < 2 || span <= 0 || !picture || !picture->sprite) return;
  // The centres span one cell less than the line: 9 cells of width 1 give a span of 8, and 8 * 9 /
  // 8 = 9.
  const float length = span * static_cast<float>(cells) / static_cast<float>(cells - 1);
  // The vertical beam is the same picture turned by 90 degrees, so its length is measured along
  // local x in both cases.
  const float drawn = picture->sprite->size().x * match_effects::kStripeBeamReach * beam.transform().localScale().x;
  if (drawn <= length) return;
  if (horizontal)
    beam.transform().SetPosition({grid.x + grid.width / 2, at.y, at.z});
  else
    beam.transform().SetPosition({at.x, grid.y + grid.height / 2, at.z});
  const engine::Vec3 s = beam.transform().localScale();
  beam.transform().SetLocalScale({s.x * length / drawn, s.y, s.z});
}

GameObject* Cascade::GetExplFromPool() {
  for (const engine::Ref<GameObject>& entry : itemExplPool) {
    auto* r = PictureOf(entry.get());
    if (!r || r->enabled()) continue;
    // Enabling the picture claims the entry, so the next call in the same frame skips it.
    r->SetEnabled(true);
    host_.StartCoroutine(ReturnToPool(entry));
    return entry.get();
  }
  // With each entry in use DestroyCor goes without both the explosion and its sound.
  return nullptr;
}

void Cascade::DestroyItems(bool withoutEffects) {
  for (Item* piece : board_->LivePieces()) {
    if (piece->currentType != ItemsTypes::NONE) continue;
    if (withoutEffects)
      match_clearing::SmoothDestroy(*piece);
    else
      match_clearing::DestroyItem(*piece);
  }
}
