/*
 * Turns a small text picture into a running board and reads a running board back into the same
 * tokens. Build parses the picture twice over: once into level text, from which the session makes
 * the squares, and once into piece tokens, which SetPiece stamps onto freshly generated pieces a
 * frame later. Drags go through the camera and the pointer, so the camera is centred again
 * whenever a board is laid out. Settle and Still decide when the result may be read with TokenAt
 * and Picture. The constructor has to run first, since it makes the session, hint finder and
 * canvas that the rest relies on.
 */
#include "support/BoardHarness.h"

#include <sstream>

#include "board/BoardTemplates.h"
#include "session/SessionTemplates.h"
#include "levels/LevelFile.h"
#include "match/Effects.h"
#include "match/MatchSound.h"
#include "platform/engine/Animation.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/render/Canvas.h"
#include "platform/render/SpriteRenderer.h"

namespace quince::test {
using engine::GameObject;
using engine::Time;
using engine::Vec2;
using engine::Vec3;
using Quince::Scripts::Targets::TargetObject;

namespace {
// The position of a letter is its colour number, so Y is 2 and P is 5. ColourOf and TokenAt both
// read this string, which keeps writing and reading a board in step; both also carry its length,
// 6, as a literal.
constexpr const char* kColourLetters = "ROYGBP";

// One picture token taken apart. The parts can combine: "jS" is one jelly layer under a solid
// obstacle, and "wB" is a caged piece.
struct CellToken {
  int jelly = 0;  // layers
  bool wire = false;
  char obstacle = 0;  // 'S', 'U', 'T' or 0
  bool hole = false;
  std::string piece;  // empty: no piece
};

// Prefixes are eaten from the left until another character comes, which works because no piece or
// obstacle token starts with j, J or w. "jwB" gives one layer, a wire and piece "B". A repeated
// jelly prefix replaces the earlier one and does not add to it. Unknown bodies are kept as pieces
// here and rejected later by SetPiece.
CellToken ParseCell(std::string_view token) {
  CellToken c;
  std::size_t i = 0;
  for (; i < token.size() && (token[i] == 'j' || token[i] == 'J' || token[i] == 'w'); ++i) {
    if (token[i] == 'j') c.jelly = 1;
    if (token[i] == 'J') c.jelly = 2;
    if (token[i] == 'w') c.wire = true;
  }
  std::string_view body = token.substr(i);
  if (body == "#") {
    c.hole = true;
  } else if (body == "S" || body == "U" || body == "T") {
    c.obstacle = body[0];
  } else if (body != "." && !body.empty()) {
    c.piece = std::string(body);
  }
  return c;
}

// Gives the two characters of a cell in the level text, the ground first and the obstacle second:
// "JG" becomes "50", "wB" becomes "13" and "jS" becomes "24". The piece is not part of it. A hole
// wins over everything else, and an obstacle letter wins over a wire because it is assigned later.
std::string LevelToken(const CellToken& c) {
  if (c.hole) return "00";
  const char block = c.jelly == 2 ? '5' : c.jelly == 1 ? '2' : '1';
  char obstacle = '0';
  if (c.wire) obstacle = '3';
  if (c.obstacle == 'S') obstacle = '4';
  if (c.obstacle == 'U') obstacle = '6';
  if (c.obstacle == 'T') obstacle = '7';
  return std::string{block, obstacle};
}

// Splits on whitespace and drops blank lines, so a picture may be an indented raw string that
// starts with a line break.
std::vector<std::vector<std::string>> Tokens(std::string_view picture) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines{std::string(picture)};
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::vector<std::string> row;
    std::string w;
    while (words >> w) row.push_back(w);
    if (!row.empty()) rows.push_back(std::move(row));
  }
  return rows;
}

// Takes the field's position as the centre of the top left cell. The distance between the outer
// centres is one cell less than the count, so with 5 columns the middle lies two cell widths to
// the right; rows run downwards, hence the minus.
void CentreCamera(LevelManager& lm) {
  engine::Camera* cam = engine::Camera::main();
  if (!cam || !lm.GameField) return;
  const Vec3 origin = lm.GameField->transform().position();
  const float w = lm.squareWidth * static_cast<float>(lm.maxCols - 1);
  const float h = lm.squareHeight * static_cast<float>(lm.maxRows - 1);
  cam->transform().SetPosition({origin.x + w / 2, origin.y - h / 2, -15});
}
}  // namespace

int BoardTest::ColourOf(char letter) {
  // The search is bounded to the six letters, so a zero character does not match the terminator.
  // Lower case letters give -1.
  const char* at = std::char_traits<char>::find(kColourLetters, 6, letter);
  return at ? static_cast<int>(at - kColourLetters) : -1;
}

TargetObject BoardTest::Goal(Target type, int count, int colour) {
  TargetObject t;
  t.type = type;
  t.targetCount = count;
  t.color = colour;
  if (type == Target::INGREDIENT) t.icon = render::Sprites::Load("Sprites/ingredient_1", 60.0f);
  if (type == Target::BLOCKS) t.icon = render::Sprites::Load("Sprites/jelly_1");
  return t;
}

BoardTest::BoardTest() {
  // The resolution comes before the camera is used, because ScreenOf turns world positions into
  // pixels of this screen.
  engine::Screen::SetResolution(540, 960);
  match_sound::ClearRequests();
  // Templates are registered before the session and the match engine are created. The
  // "NoMoreMatches" banner must be under the canvas by the time the handler below is added, as the
  // lookup result is used directly.
  RegisterBoardTemplates();
  match_effects::RegisterTemplates();
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({0, 0, -15});
  cam->AddComponent<engine::Camera>()->orthographicSize = 8;
  canvas = GameObject::Create("Canvas");
  canvas->AddComponent<render::Canvas>();
  lm = CreateLevelSession();
  ai = InstallMatchEngine(*lm, canvas);
  // As the level's flow does: the session's no-move event opens the banner.
  lm->events.NoMovesLeft.Add([banner = engine::Ref<GameObject>(canvas->transform().Find("NoMoreMatches")->gameObject())] {
    if (banner) banner->SetActive(true);
  });
  StepFrames(1);
  // Its first frame has made it the live hint finder; it searches only when a test asks.
  ai->SetEnabled(false);
}

// The assertions in here end only this function. A test that must not go on with a half-built
// board wraps the call in ASSERT_NO_FATAL_FAILURE.
void BoardTest::Build(std::string_view picture, const BoardOptions& o) {
  const auto rows = Tokens(picture);
  ASSERT_FALSE(rows.empty()) << "empty picture";
  const int cols = static_cast<int>(rows[0].size());
  for (const auto& r : rows) ASSERT_EQ(static_cast<int>(r.size()), cols) << "rows of different widths";
  std::ostringstream text;
  // Columns come before rows, so a picture 3 wide and 2 high reads "SIZE 3/2". Mode and limit type
  // are written as their enum numbers.
  text << "MODE " << static_cast<int>(o.mode) << "\nSIZE " << cols << "/" << rows.size() << "\nLIMIT "
       << static_cast<int>(o.limitType) << "/" << o.limit << "\nCOLOR LIMIT " << o.colorLimit
       << "\nSTARS 1000000/2000000/3000000\n";
  std::vector<std::vector<CellToken>> cells;
  for (const auto& r : rows) {
    std::vector<CellToken> line;
    for (const auto& t : r) {
      line.push_back(ParseCell(t));
      text << LevelToken(line.back()) << " ";
    }
    text << "\n";
    cells.push_back(std::move(line));
  }
  // A second board replaces the first one.
  while (lm->GameField->transform().childCount() > 0)
    engine::DestroyImmediate(lm->GameField->transform().GetChild(0)->gameObject());
  lm->currentLevel = 1;
  ASSERT_TRUE(lm->ProcessGameDataFromString(text.str())) << text.str();
  // Assigned after the level text is processed, so these goals replace whatever the list held.
  // With no goals and useDefaultGoal off, the list stays empty.
  lm->targetObject = o.goals;
  if (o.goals.empty() && o.useDefaultGoal) lm->targetObject.push_back(Goal(Target::SCORE, 1000000000));
  // Counts the jelly in the squares just loaded, so it has to follow the parsing.
  lm->TargetBlocks(CountJellyLayers(lm->levelSquaresFile));
  // The score is static and would otherwise carry over from an earlier board.
  LevelManager::Score = 0;
  lm->moveID = 0;
  lm->GenerateLevel();
  lm->GenerateOutline();
  // No slide-in: the board stands where the slide-in would leave it.
  if (auto* slide = lm->GameField->GetComponent<engine::Animation>()) slide->Stop();
  const float lift = o.mode == Target::INGREDIENT ? 0.3f : 0.0f;
  // Half the scaled board width to the left and a height that grows with the rows: 11 rows stand
  // at 4.0, or 4.3 in ingredient mode.
  lm->GameField->transform().SetLocalPosition(
      {-static_cast<float>(cols - 1) * lm->squareWidth * lm->GameField->transform().localScale().x / 2,
       static_cast<float>(rows.size()) / 2.75f + lift, 0});
  lm->GameField->SetActive(true);
  CentreCamera(*lm);
  // Pieces are remembered with their tokens because they can be given their look only after their
  // first frame.
  std::vector<std::pair<Item*, std::string>> made;
  for (int r = 0; r < static_cast<int>(cells.size()); ++r)
    for (int c = 0; c < cols; ++c)
      if (!cells[r][c].piece.empty())
        if (Item* p = CellAt(c, r)->GenItem(false)) made.emplace_back(p, cells[r][c].piece);
  StepFrames(1);  // their first frame picks a colour, which the picture then overrides
  for (auto& [p, token] : made) SetPiece(p, token);
  StepGame(0.4);  // every piece has appeared
  ai->SetEnabled(o.hints);
  lm->gameStatus(GameState::Playing);
  // Drops the sound requests made during the setup, so that a test sees those of play alone.
  match_sound::ClearRequests();
}

// Unlike Build, this lets the session's own flow lead from the popup state to play. It also
// returns false when play has not begun within 5 seconds of game time.
bool BoardTest::PlayLevel(int n, bool hints) {
  if (!lm->LoadDataFromLocal(n)) return false;
  lm->TargetBlocks(CountJellyLayers(lm->levelSquaresFile));
  LevelManager::Score = 0;
  lm->moveID = 0;
  ai->SetEnabled(hints);
  lm->gameStatus(GameState::WaitForPopup);
  const double end = Time::time() + 5;
  while (lm->GameStatus != GameState::Playing && Time::time() < end) StepFrames(1);
  CentreCamera(*lm);
  return lm->GameStatus == GameState::Playing;
}

// Rewrites colour, kind and picture of an existing piece together: "Rh" becomes colour 0,
// horizontally striped, with the striped picture of that colour. Call it after the piece's first
// frame, or the piece's own colour choice overwrites the result. The token must not be empty.
void BoardTest::SetPiece(Item* p, std::string_view token) {
  ItemsTypes kind = ItemsTypes::NONE;
  int colour = 0;
  render::SpritePtr picture;
  if (token == "*") {
    kind = ItemsTypes::BOMB;
    colour = kBombColor;
    picture = p->bombItems.empty() ? nullptr : p->bombItems[0];
  } else if (token == "I") {
    kind = ItemsTypes::INGREDIENT;
    colour = kIngredientColor;
    picture = p->ingredientItems.empty() ? nullptr : p->ingredientItems[0];
    p->gameObject()->SetName("ingredient_" + std::to_string(colour));
  } else {
    colour = ColourOf(token[0]);
    ASSERT_GE(colour, 0) << "unknown piece token " << token;
    const auto c = static_cast<std::size_t>(colour);
    picture = p->items[c];
    if (token.size() > 1) {
      switch (token[1]) {
        case 'h': kind = ItemsTypes::HORIZONTAL_STRIPPED, picture = p->stripedItems[c].horizontal; break;
        case 'v': kind = ItemsTypes::VERTICAL_STRIPPED, picture = p->stripedItems[c].vertical; break;
        case 'p': kind = ItemsTypes::PACKAGE, picture = p->packageItems[c]; break;
        // A wrong suffix is reported without stopping, and the piece stays a plain one of its
        // colour. A wrong colour letter returns before the piece is touched.
        default: ADD_FAILURE() << "unknown piece token " << token;
      }
    }
  }
  p->COLOR = colour;
  p->currentType = p->debugType = kind;
  p->nextType = ItemsTypes::NONE;
  if (p->sprRenderer) p->sprRenderer->sprite = picture;
}

// Takes piece tokens without prefixes; "jR" fails because j is no colour. Placing a piece costs
// one frame, while "." only removes the old one and runs none.
void BoardTest::Put(int col, int row, std::string_view token) {
  Square* s = CellAt(col, row);
  ASSERT_NE(s, nullptr);
  if (Item* old = s->item.get()) {
    engine::DestroyImmediate(old->gameObject());
    s->item = nullptr;
  }
  if (token == ".") return;
  Item* p = s->GenItem(false);
  ASSERT_NE(p, nullptr);
  StepFrames(1);
  SetPiece(p, token);
}

void BoardTest::Swap(int col, int row, Dir d) {
  Item* p = PieceAt(col, row);
  ASSERT_NE(p, nullptr) << "no piece at " << col << "," << row;
  // Half a cell toward the neighbour (world y is up). The swap starts in the frame of the move; the
  // release is left for the caller's next frame, so timings count from the swap's start.
  Vec3 step;
  switch (d) {
    case Dir::Left: step = {-0.6f, 0, 0}; break;
    case Dir::Right: step = {0.6f, 0, 0}; break;
    case Dir::Up: step = {0, 0.6f, 0}; break;
    case Dir::Down: step = {0, -0.6f, 0}; break;
  }
  // Read once before the press, so both pointer positions share one start and the drag stays
  // straight even if the piece moves in the press frame.
  const Vec3 from = p->transform().position();
  PointerDown(ScreenOf(from));
  PointerMove(ScreenOf(from + step));
  engine::Input::SetMouseButton(0, false);
}

void BoardTest::StartCascade() {
  // Still reports false while dragging is blocked, so a Settle after this keeps stepping until the
  // block is lifted.
  lm->DragBlocked(true);
  lm->cascade->Start();
}

bool BoardTest::Still() const {
  if (lm->dragBlocked || !lm->cascade->IsAllDestoyFinished()) return false;
  // Pieces are found by tag and not through the cells, so a falling piece counts whether or not a
  // cell holds it.
  for (GameObject* go : GameObject::FindGameObjectsWithTag("Item"))
    if (const Item* p = go->GetComponent<Item>(); p && p->falling) return false;
  return true;
}

bool BoardTest::Settle(double maxSeconds) {
  const double end = Time::time() + maxSeconds;
  while (Time::time() < end) {
    // A frame runs before the first look, so input left pending by Swap is seen before the board
    // can count as still.
    StepFrames(1);
    if (Still()) return true;
  }
  return Still();
}

void BoardTest::StepGame(double seconds) {
  // The small allowance absorbs rounding in the summed frame times; without it a sum just short of
  // the end would cost one extra frame.
  const double end = Time::time() + seconds - 1e-9;
  while (Time::time() < end) StepFrames(1);
}

Square* BoardTest::CellAt(int col, int row) const { return lm->board->GetSquare(col, row); }

Item* BoardTest::PieceAt(int col, int row) const {
  Square* s = CellAt(col, row);
  return s ? s->item.get() : nullptr;
}

// The reverse of ParseCell, with prefixes in a fixed order: a cell written "wjB" reads back as
// "jwB". A position without a square reads "?".
std::string BoardTest::TokenAt(int col, int row) const {
  const Square* s = CellAt(col, row);
  if (!s) return "?";
  if (s->type == SquareTypes::NONE) return "#";
  std::string out;
  const int layers = static_cast<int>(s->block.size());
  const bool obstacle = s->type != SquareTypes::BLOCK && s->type != SquareTypes::EMPTY;
  // On an obstacle cell one entry of the block list is the obstacle itself and the rest is jelly,
  // so "jS" has two entries and reads as one layer.
  const int jelly = obstacle ? layers - 1 : s->type == SquareTypes::BLOCK ? layers : 0;
  if (jelly == 1) out += 'j';
  if (jelly >= 2) out += 'J';
  switch (s->type) {
    case SquareTypes::WIREBLOCK: out += 'w'; break;
    // These three return without looking for a piece; a wire goes on to show the piece in its
    // cage.
    case SquareTypes::SOLIDBLOCK: return out + 'S';
    case SquareTypes::UNDESTROYABLE: return out + 'U';
    case SquareTypes::THRIVING: return out + 'T';
    default: break;
  }
  const Item* p = s->item.get();
  if (!p) return out + '.';
  // Bombs and ingredients return before the colour is looked up, since their tokens have no colour
  // letter.
  switch (p->currentType) {
    case ItemsTypes::BOMB: return out + '*';
    case ItemsTypes::INGREDIENT: return out + 'I';
    default: break;
  }
  out += p->COLOR >= 0 && p->COLOR < 6 ? kColourLetters[p->COLOR] : '?';
  if (p->currentType == ItemsTypes::HORIZONTAL_STRIPPED) out += 'h';
  if (p->currentType == ItemsTypes::VERTICAL_STRIPPED) out += 'v';
  if (p->currentType == ItemsTypes::PACKAGE) out += 'p';
  return out;
}

// Separators go before each token but the first, so there is no trailing blank or line break and
// the result compares directly with a literal.
std::string BoardTest::Picture() const {
  std::string out;
  for (int r = 0; r < lm->maxRows; ++r) {
    if (r) out += '\n';
    for (int c = 0; c < lm->maxCols; ++c) {
      if (c) out += ' ';
      out += TokenAt(c, r);
    }
  }
  return out;
}

int BoardTest::CountKind(ItemsTypes kind) const {
  int n = 0;
  for (Item* p : lm->board->Items())
    if (p && p->currentType == kind) ++n;
  return n;
}

// Goes by colour whatever the kind, so "R" and "Rh" both count for colour 0.
int BoardTest::CountColour(int colour) const {
  int n = 0;
  for (Item* p : lm->board->Items())
    if (p && p->COLOR == colour) ++n;
  return n;
}

// Gives the zero vector when there is no such cell, which alone does not tell it from a cell at
// the origin.
Vec3 BoardTest::CellPosition(int col, int row) const {
  Square* s = CellAt(col, row);
  return s ? s->transform().position() : Vec3{};
}

Vec2 BoardTest::ScreenOf(Vec3 world) const {
  engine::Camera* cam = engine::Camera::main();
  return cam ? cam->WorldToScreenPoint(world).xy() : Vec2{};
}

}  // namespace quince::test
