// Building the board from the loaded level, its outline and slide-in, refill and the thriving spread.
#include <cmath>

#include "board/Item.h"
#include "board/Outline.h"
#include "board/Square.h"
#include "platform/engine/Animation.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Log.h"
#include "platform/engine/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "session/LevelManager.h"

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {
// Returns null for a null object as well as for one without a renderer, so callers need a single
// check on the result.
render::SpriteRenderer* RendererOf(GameObject* go) {
  return go ? go->GetComponentInChildren<render::SpriteRenderer>(true) : nullptr;
}
}  // namespace

// The order matters: the outline is worked out from the cell types, which exist only once
// GenerateLevel has created the cells.
void LevelManager::InitLevel() {
  GenerateLevel();
  GenerateOutline();
  cascade->ReGenLevel();
  if (GameField) GameField->SetActive(true);
}

// Resets the board to the current size first, because CreateSquare writes straight into
// board->cells by index. Cells are then made row by row from the top, and the slide-in starts once
// they are all children of the field.
void LevelManager::GenerateLevel() {
  board->Reset(maxCols, maxRows);
  bool chess = false;
  for (int row = 0; row < maxRows; ++row) {
    // With an even width each row starts on the other colour, so neighbours always differ.
    if (maxCols % 2 == 0) chess = !chess;
    // With 4 columns the rows begin true, false, true and so on: four flips bring the flag back to
    // where it was, so the extra flip above is needed. With 5 columns the odd number of flips
    // already alternates the row starts.
    for (int col = 0; col < maxCols; ++col) {
      CreateSquare(col, row, chess);
      chess = !chess;
    }
  }
  // Across, the middle of the grid goes to the view's centre line, whatever the board's width.
  const float scaleX = GameField ? GameField->transform().localScale().x : 1.0f;
  // There is one gap fewer than there are columns, so 9 columns of width 1.2 at scale 1 span 9.6
  // between the outer centres and the field moves left by 4.8. The scale is included because cell
  // positions are local to the field.
  const float centredX = -static_cast<float>(maxCols - 1) * squareWidth * scaleX / 2;
  AnimateField({centredX, static_cast<float>(maxRows) / 2.75f, -10});
}

// Makes one cell, enters it in the board and then adds what the level data asks for: block layers
// first, then at most one obstacle through CreateObstacles. If the template yields no Square, the
// slot in board->cells is left unwritten, so code that looks cells up must accept null.
void LevelManager::CreateSquare(int col, int row, bool chessColor) {
  const Vec3 p(firstSquarePosition.x + squareWidth * static_cast<float>(col),
               firstSquarePosition.y - squareHeight * static_cast<float>(row), 0);
  engine::Transform* field = GameField ? &GameField->transform() : nullptr;
  GameObject* go = engine::Instantiate(squarePrefab, field);
  Square* sq = go ? go->GetComponent<Square>() : nullptr;
  if (!sq) {
    engine::Debug::LogError("The cell template makes no cell.");
    return;
  }
  go->transform().SetLocalPosition(p);
  if (chessColor && squareSprite1)
    if (auto* r = go->GetComponent<render::SpriteRenderer>()) r->sprite = squareSprite1;
  // Row by row index, shared by board->cells and levelSquaresFile: column 2 of row 3 on a board 9
  // wide is 3 * 9 + 2 = 29. Both must keep this layout or cells get another cell's content.
  const auto index = static_cast<std::size_t>(row * maxCols + col);
  board->cells[index] = sq;
  sq->board = board;
  sq->row = row;
  sq->col = col;
  sq->type = SquareTypes::EMPTY;

  // Adds one layer on top of sq->block and marks the cell BLOCK. A DOUBLEBLOCK cell therefore also
  // ends up as BLOCK, and its second layer shows only as a second entry in sq->block.
  auto addJelly = [&]() -> GameObject* {
    GameObject* jelly = engine::Instantiate(blockPrefab, &go->transform());
    if (!jelly) return nullptr;
    jelly->SetName("Block(Clone)");
    jelly->transform().SetLocalPosition({0, 0, -0.01f});
    sq->block.emplace_back(jelly);
    sq->type = SquareTypes::BLOCK;
    return jelly;
  };
  // Level data shorter than the grid is tolerated: cells past its end take a default SquareBlocks
  // instead of reading out of range.
  const SquareBlocks cell = index < levelSquaresFile.size() ? levelSquaresFile[index] : SquareBlocks{};
  switch (cell.block) {
    case SquareTypes::NONE:
      // A hole still has its Square in the board; only the picture is switched off. Returning here
      // also means that an obstacle given for a hole is ignored.
      if (auto* r = go->GetComponent<render::SpriteRenderer>()) r->SetEnabled(false);
      sq->type = SquareTypes::NONE;
      return;
    case SquareTypes::EMPTY:
      break;
    case SquareTypes::BLOCK:
      addJelly();
      break;
    case SquareTypes::DOUBLEBLOCK:
      addJelly();
      if (GameObject* upper = addJelly())
        if (auto* r = RendererOf(upper)) {
          if (doubleBlock) r->sprite = doubleBlock;
          // Raises the second layer above the first, so that both pictures stack in a fixed order.
          r->sortingOrder = 1;
        }
      break;
    default:
      return;  // 3, 4, 6 .. 9: a plain cell, and its obstacle digit is not read
  }
  // NONE tells CreateObstacles to take the obstacle from the level data.
  CreateObstacles(col, row, go, SquareTypes::NONE);
}

// Works in two modes. With type NONE the obstacle comes from the level data; with any other type
// that kind is forced and the level data is ignored, which is how ThrivingSpread places a new
// block. The obstacle is appended to sq->block after any block layers, and its kind replaces the
// cell's type, so the type describes the topmost layer.
void LevelManager::CreateObstacles(int col, int row, GameObject* square, SquareTypes type) {
  Square* sq = square ? square->GetComponent<Square>() : nullptr;
  if (!sq) return;
  const auto index = static_cast<std::size_t>(row * maxCols + col);
  const SquareTypes file = type == SquareTypes::NONE && index < levelSquaresFile.size()
                               ? levelSquaresFile[index].obstacle
                               : SquareTypes::NONE;
  // Either type or file is NONE, so no more than one of the branches below can match.
  auto wants = [&](SquareTypes kind) { return type == kind || file == kind; };
  const engine::Template* prefab = nullptr;
  SquareTypes kind = SquareTypes::NONE;
  bool ownOrder = true;
  if (wants(SquareTypes::WIREBLOCK)) {
    prefab = wireBlockPrefab, kind = SquareTypes::WIREBLOCK, ownOrder = false;
  } else if (wants(SquareTypes::SOLIDBLOCK)) {
    prefab = solidBlockPrefab, kind = SquareTypes::SOLIDBLOCK, ownOrder = false;
  } else if (wants(SquareTypes::UNDESTROYABLE)) {
    prefab = undesroyableBlockPrefab, kind = SquareTypes::UNDESTROYABLE;
  } else if (wants(SquareTypes::THRIVING)) {
    prefab = thrivingBlockPrefab, kind = SquareTypes::THRIVING, ownOrder = false;
    // A thriving block takes the place of the piece in its cell. ThrivingSpread has already
    // emptied the cell by the time it calls, so this finds nothing then.
    if (Item* piece = sq->item.get()) {
      engine::Destroy(piece->gameObject());
      sq->item = nullptr;
    }
  } else {
    return;
  }
  GameObject* obstacle = engine::Instantiate(prefab, &square->transform());
  // Type and block list change only after the object exists, so they stay in step with each other.
  if (!obstacle) return;
  obstacle->transform().SetLocalPosition({0, 0, -0.5f});
  // Order 3 puts the obstacle above the second block layer, which has 1. The undestroyable block
  // keeps the order from its own template.
  if (!ownOrder)
    if (auto* r = RendererOf(obstacle)) r->sortingOrder = 3;
  sq->block.emplace_back(obstacle);
  sq->type = kind;
}

void LevelManager::GenerateOutline() {
  for (const OutlineVisit& v : OutlineVisits(maxCols, maxRows)) SetOutline(v.col, v.row, v.zRot);
}

// Draws the border pieces for one visited cell. OutlinePiecesFor decides picture, rotation and
// offset from the cell types around it, and each piece becomes a child of the cell, so it moves
// with the field.
void LevelManager::SetOutline(int col, int row, float zRot) {
  Square* sq = board->GetSquare(col, row);
  if (!sq) return;
  auto typeAt = [this](int c, int r) {
    Square* s = board->GetSquare(c, r, true);
    // A lookup that finds no cell reads as NONE, the same type a hole has, so the board's edge and
    // a gap inside it are outlined by the same rules.
    return s ? s->type : SquareTypes::NONE;
  };
  for (const OutlinePiece& piece : OutlinePiecesFor(col, row, zRot, maxCols, maxRows, typeAt)) {
    GameObject* go = CreateOutline(sq);
    if (auto* r = go->GetComponent<render::SpriteRenderer>())
      r->sprite = piece.picture == OutlinePicture::Straight    ? outline1
                  : piece.picture == OutlinePicture::InnerCorner ? outline2
                                                                 : outline3;
    go->transform().SetLocalRotation(piece.rotation);
    go->transform().SetLocalPosition({piece.offset.x, piece.offset.y, 0});
  }
}

// Starts as a centred straight piece; SetOutline then overwrites the picture, rotation and
// position.
GameObject* LevelManager::CreateOutline(Square* square) {
  GameObject* go = GameObject::Create("outline", &square->transform());
  go->transform().SetLocalPosition({0, 0, 0});
  auto* r = go->AddComponent<render::SpriteRenderer>();
  r->sprite = outline1;
  r->sortingOrder = 1;
  return go;
}

// Slides the field in from 15 units to the right. For a target x of -4.8 it starts at 10.2, passes
// the target to -5.0 at 0.7 seconds and rests at -4.8 from 0.8 seconds. The depth in pos is not
// used: the field stays at z 0.
void LevelManager::AnimateField(Vec3 pos) {
  GameObject* field = GameField.get();
  if (!field) return;
  const float y = target == Target::INGREDIENT ? pos.y + 0.3f : pos.y;
  auto clip = std::make_shared<engine::AnimationClip>("appear");
  // Flat keys: the board eases in, overshoots a little and settles.
  clip->SetCurve("", "localPosition.x",
                 engine::AnimationCurve({{0, pos.x + 15, 0, 0}, {0.7f, pos.x - 0.2f, 0, 0}, {0.8f, pos.x, 0, 0}}));
  // The height stays constant, but the key at 1 second carries the curve on to the moment of the
  // event, after x has settled.
  clip->SetCurve("", "localPosition.y", engine::AnimationCurve({{0, y, 0, 0}, {1, y, 0, 0}}));
  clip->AddEvent(1, "EndAnimGamField");
  auto* slideIn = field->GetComponent<engine::Animation>();
  // An existing Animation is reused, so building another level on the same field does not add a
  // second one.
  if (!slideIn) slideIn = field->AddComponent<engine::Animation>();
  slideIn->playAutomatically = false;
  slideIn->AddClip(clip, "appear");
  slideIn->Play("appear");
  // Matches the first keys of the clip, so the field is not seen at its old place before the
  // animation takes hold.
  field->transform().SetLocalPosition({pos.x + 15, y, 0});
}

// Grows the thriving blocks by at most one cell per call and tells whether it did. The scan goes
// column by column from the left, each from the bottom row up, and tries the neighbours below,
// above, left and right, so the first fitting cell wins and the choice is not random.
bool LevelManager::ThrivingSpread() {
  for (int col = 0; col < maxCols; ++col)
    for (int row = maxRows - 1; row >= 0; --row) {
      Square* sq = board->GetSquare(col, row);
      if (!sq || sq->type != SquareTypes::THRIVING) continue;
      for (Square* n : {sq->GetNeighborBottom(), sq->GetNeighborTop(), sq->GetNeighborLeft(), sq->GetNeighborRight()}) {
        // Only an EMPTY cell holding an ordinary piece can be taken; cells with block layers or
        // obstacles, holes, cells without a piece and special pieces are spared.
        if (!n || n->type != SquareTypes::EMPTY || !n->item || n->item->currentType != ItemsTypes::NONE) continue;
        engine::Destroy(n->item->gameObject());
        n->item = nullptr;
        CreateObstacles(n->col, n->row, n->gameObject(), SquareTypes::THRIVING);
        // Stopping here keeps growth to one cell: a block grown to the right would otherwise be
        // reached later in this same scan and spread again.
        return true;
      }
    }
  return false;
}

// Picks the camera size from the screen's height to width ratio. A 1080 by 1920 screen gives
// 1.777…, hence 178 and size 7. A ratio that is not listed leaves the camera as it is.
void LevelManager::DelayIt() {
  engine::Camera* cam = engine::Camera::main();
  if (!cam || engine::Screen::width() <= 0) return;
  // The cast comes before the division; in whole numbers 1920 / 1080 would be 1.
  const double ratio = static_cast<double>(engine::Screen::height()) / engine::Screen::width();
  // Two decimals, ties to even.
  const long hundredths = std::lrint(std::nearbyint(ratio * 100.0));
  switch (hundredths) {
    case 206: cam->orthographicSize = 7.6f; break;
    case 217:
      cam->orthographicSize = 8.1f;
      if (engine::Transform* panel = Level ? Level->transform().Find("Canvas/Panel") : nullptr;
          panel && panel->gameObject()->activeInHierarchy()) {
        Vec3 p = panel->localPosition();
        panel->SetLocalPosition({p.x, -50, p.z});
      }
      break;
    case 160: cam->orthographicSize = 6.25f; break;
    case 178: cam->orthographicSize = 7; break;
    case 150: cam->orthographicSize = 5.9f; break;
    case 133: cam->orthographicSize = 5.25f; break;
    case 167: cam->orthographicSize = 6.6f; break;
    case 125: cam->orthographicSize = 4.9f; break;
    default: break;
  }
}
