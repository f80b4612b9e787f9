#pragma once
// One board position: its kind, the piece it holds and the stack of layers (jelly, then an obstacle)
// on it. It decides what may enter or leave, takes hits, makes new pieces and lets its piece drop.
#include <memory>
#include <vector>

#include "levels/LevelTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

class Board;
class Item;

class Square : public engine::Behaviour {
 public:
  engine::Ref<Item> item;
  // The grid this cell is part of, given by whoever lays the cell out.
  std::shared_ptr<Board> board;
  int row = 0;
  int col = 0;
  SquareTypes type = SquareTypes::EMPTY;
  // Layer objects in creation order; the last one is the top layer, the next to go.
  std::vector<engine::Ref<engine::GameObject>> block;

  Square* GetNeighborLeft(bool safe = false) const;
  Square* GetNeighborRight(bool safe = false) const;
  Square* GetNeighborTop(bool safe = false) const;
  Square* GetNeighborBottom(bool safe = false) const;
  // Existing orthogonal neighbours: bottom, top, left, right.
  std::vector<Square*> GetAllNeghbors() const;

  bool IsNone() const { return type == SquareTypes::NONE; }
  bool CanGoInto() const {
    return type == SquareTypes::EMPTY || type == SquareTypes::BLOCK || type == SquareTypes::WIREBLOCK;
  }
  bool CanGoOut() const { return type != SquareTypes::WIREBLOCK; }
  bool IsHaveDestroybleObstacle() const { return type == SquareTypes::SOLIDBLOCK || type == SquareTypes::THRIVING; }
  // A solid, undestroyable or thriving block stands in this column from this row up to the top.
  bool IsHaveSolidAbove() const;

  Item* GenItem(bool falling = true);
  // Hands the piece down to the cell below (through holes) when that one can take it; true if it did.
  bool FallOut();
  void DestroyBlock();

  void Start() override;

  // Seconds a removed layer lives on for its throw-off.
  static constexpr float kLayerThrowOffSeconds = 1.5f;

 private:
  void HitTopLayer();
};
