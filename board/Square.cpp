/*
 * Gives a board cell its behaviour: finding neighbours through the board, making a piece, dropping
 * it and losing one layer per hit. Hits come in through DestroyBlock, which may pass them to
 * breakable neighbours, and end in HitTopLayer, which takes the top layer off and sets the type to
 * match what is left. That type decides what may enter or be broken next, so it has to change
 * together with the layer stack. Pieces arrive through GenItem and leave downward through FallOut;
 * both refuse without a board and its rules.
 */
#include "board/Square.h"

#include "board/Board.h"
#include "board/BoardRules.h"
#include "board/Item.h"
#include "platform/engine/Animation.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/Random.h"
#include "platform/render/SpriteRenderer.h"

using engine::Vec3;

namespace {
bool IsIngredient(Ingredients i) { return i == Ingredients::Ingredient1 || i == Ingredients::Ingredient2; }
// Wider than IsHaveDestroybleObstacle: an undestroyable block counts here too.
bool Blocks(SquareTypes t) {
  return t == SquareTypes::SOLIDBLOCK || t == SquareTypes::UNDESTROYABLE || t == SquareTypes::THRIVING;
}
}  // namespace

Square* Square::GetNeighborLeft(bool safe) const { return board ? board->Neighbour(*this, -1, 0, safe) : nullptr; }
Square* Square::GetNeighborRight(bool safe) const { return board ? board->Neighbour(*this, 1, 0, safe) : nullptr; }
Square* Square::GetNeighborTop(bool safe) const { return board ? board->Neighbour(*this, 0, -1, safe) : nullptr; }
Square* Square::GetNeighborBottom(bool safe) const { return board ? board->Neighbour(*this, 0, 1, safe) : nullptr; }

std::vector<Square*> Square::GetAllNeghbors() const {
  std::vector<Square*> out;
  for (Square* s : {GetNeighborBottom(), GetNeighborTop(), GetNeighborLeft(), GetNeighborRight()})
    if (s) out.push_back(s);
  return out;
}

bool Square::IsHaveSolidAbove() const {
  if (!board) return false;
  // The scan starts at the cell itself, so a blocking cell answers true even with nothing above
  // it.
  for (int r = row; r >= 0; --r)
    if (Square* s = board->GetSquare(col, r); s && Blocks(s->type)) return true;
  return false;
}

void Square::Start() {
  // The exit marker under the last row of an ingredient level.
  const BoardRules* rules = board ? board->rules : nullptr;
  if (!rules) return;
  const LevelFields& level = rules->PlayedLevel();
  if (row != level.maxRows - 1 || level.target != Target::INGREDIENT) return;
  if (!IsIngredient(level.ingrTarget[0]) && !IsIngredient(level.ingrTarget[1])) return;
  if (engine::GameObject* marker = engine::Instantiate(engine::Resources::Load("Prefabs/arrow_ingredients"), &transform()))
    marker->transform().SetLocalPosition({0, -0.8f, 0});
}

// A piece already in the cell is not looked for and its reference is replaced, so call this on an
// empty cell.
Item* Square::GenItem(bool falling) {
  if (type == SquareTypes::NONE) return nullptr;
  const BoardRules* rules = board ? board->rules : nullptr;
  if (!rules) return nullptr;
  engine::GameObject* go = engine::Instantiate(rules->PieceTemplate(), transform().parent());
  Item* piece = go ? go->GetComponent<Item>() : nullptr;
  if (!piece) return nullptr;
  board->AddPiece(piece);
  go->transform().SetLocalScale({0.6f, 0.6f, 0});
  piece->square = this;
  Vec3 p = transform().position() - Vec3(0, 0, kPieceDepth);
  // A falling piece starts three units above the cell but belongs to it from the start, so the
  // cell already counts as taken while the piece is on its way.
  if (falling) {
    p = p + Vec3(0, 3, 0);
    piece->justCreatedItem = true;
  }
  go->transform().SetPosition(p);
  item = piece;
  return piece;
}

bool Square::FallOut() {
  if (!board || !board->rules || !item || row >= board->rows() - 1) return false;
  Square* target = GetNeighborBottom();
  // Falling pieces pass through holes to the first real cell below.
  for (int r = row + 2; target && target->IsNone() && r < board->rows(); ++r)
    if (Square* next = board->GetSquare(col, r); next && !next->IsNone()) {
      target = next;
      break;
    }
  // With holes all the way down, target is still a hole and CanGoInto refuses it. With holes in
  // rows 3 and 4, a piece in row 2 is offered to row 5.
  if (!target || !target->CanGoInto() || target->item) return false;
  item->CheckNeedToFall(target);
  return true;
}

void Square::DestroyBlock() {
  // Returning before the loop means an undestroyable block neither takes a hit nor passes one on.
  if (type == SquareTypes::UNDESTROYABLE) return;
  // A clear next to a solid or thriving block breaks it (that block passes nothing on).
  if (!IsHaveDestroybleObstacle())
    for (Square* n : GetAllNeghbors())
      if (n->IsHaveDestroybleObstacle()) n->DestroyBlock();
  HitTopLayer();
}

void Square::HitTopLayer() {
  while (!block.empty() && !block.back()) block.pop_back();  // a layer object gone by other means
  if (block.empty()) return;
  BoardRules* rules = board ? board->rules : nullptr;
  engine::GameObject* top = block.back().get();
  const Vec3 pos = transform().position();
  if (type == SquareTypes::BLOCK) {
    if (rules) {
      engine::Transform* jelly = transform().Find("Block(Clone)");
      rules->LayerHit(type, pos, jelly ? jelly->gameObject() : top);
    }
    // Jelly is hidden at once instead of thrown; its object stays until the delayed Destroy below.
    if (auto* r = top->GetComponentInChildren<render::SpriteRenderer>()) r->SetEnabled(false);
  } else if (rules) {
    rules->LayerHit(type, pos, top);
  }
  if (type != SquareTypes::BLOCK) {
    // Thrown off the board: it spins, jumps and falls for its last second and a half.
    if (rules) rules->PlaySound("block_destroy");
    if (auto* a = top->GetComponent<engine::Animation>(); a && a->GetClip("BrickRotate")) a->Play("BrickRotate");
    if (auto* r = top->GetComponentInChildren<render::SpriteRenderer>()) r->sortingOrder = 4;
    auto* body = top->GetComponent<engine::Rigidbody2D>();
    if (!body) body = top->AddComponent<engine::Rigidbody2D>();
    // The sideways push can go either way: u = -0.5 with p = 100 gives -50. The upward push is
    // positive whatever u is.
    const float u = engine::Random::insideUnitCircle().x;
    const int p = engine::Random::Range(30, 200);
    const int q = engine::Random::Range(100, 150);
    body->AddRelativeForce({u * static_cast<float>(p), static_cast<float>(q)});
  }
  engine::Destroy(top, kLayerThrowOffSeconds);
  // The size is read before the pop, so more than one means a jelly layer remains. Two jellies
  // under a solid block go SOLIDBLOCK, BLOCK, BLOCK, EMPTY over three hits. The branches above
  // need the old type, so this comes last.
  if (block.size() > 1) type = SquareTypes::BLOCK;
  block.pop_back();
  if (block.empty()) type = SquareTypes::EMPTY;
}
