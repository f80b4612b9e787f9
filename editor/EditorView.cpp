/*
 * Draws the level editor and turns clicks, drags and keys into changes of the one EditorSession.
 * Build makes all widgets once and ends with Refresh, which fills them from the session; later
 * changes reuse the same widgets. Button edits go through the session's Edit and board drags
 * through its stroke calls, each followed by Refresh, so the view holds no copy of the level.
 * Update runs each frame: it polls the win rate, then paints with the pointer, then reads the
 * keys. Build must run before Update or Refresh, since both use the widgets it creates.
 */
#include "editor/EditorView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

#include "editor/EditorScene.h"
#include "editor/EditorSession.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Scene.h"
#include "platform/render/RectTransform.h"
#include "platform/render/Selectable.h"
#include "platform/render/Sprite.h"
#include "ui/WidgetKit.h"

namespace editor {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

// The board's square on the canvas (540 × 960, y from the top).
constexpr float kBoardLeft = 54, kBoardTop = 84, kBoardSide = 432;
// Top of the first row of rules and the step to the next: size at 578, kind and colours at 620,
// limit at 662, stars at 704. BuildControls adds the gaps up in y, so a new row pushes down all
// that follows it except the bottom buttons, which have fixed places.
constexpr float kRowA = 578, kRowGap = 42;

const Color kPanel = Color::FromRGBA8(52, 56, 88);
const Color kButton = Color::FromRGBA8(72, 98, 170);
const Color kButtonAdd = Color::FromRGBA8(60, 140, 90);
const Color kButtonWarn = Color::FromRGBA8(160, 70, 70);
const Color kProblem = Color::FromRGBA8(255, 140, 130);
const Color kFine = Color::FromRGBA8(170, 230, 170);
// White at 6 % opacity, so a hole still shows faintly on the panel and can be aimed at with a
// brush.
const Color kHole = Color{1, 1, 1, 0.06f};

// Indexed by a goal's colour number, 0 to 5; GoalText clamps to that range before it looks here.
const char* const kColourNames[] = {"red", "orange", "yellow", "green", "blue", "purple"};
// Indexed by the integer value of Target, so the order must follow that enum.
const char* const kModeNames[] = {"score", "collect", "ingredients", "jelly"};

// An element placed from the canvas's top-left corner, in canvas units.
GameObject* Box(GameObject* parent, const std::string& name, float x, float y, float w, float h) {
  // The element hangs from the parent's top-left corner, where y grows upwards, so the sign is
  // turned: a y of 84 from the top becomes -84.
  return ui_kit::Element(parent, name, {0, 1}, {x, -y}, {w, h});
}

// Starts empty; Refresh writes the words. It takes no part in raycasts, so a text lying over
// something else does not catch the pointer.
render::Text* Text(GameObject* parent, const std::string& name, float x, float y, float w, float h, int size,
                   render::TextAnchor align = render::TextAnchor::MiddleLeft) {
  render::Text* t = ui_kit::Label(Box(parent, name, x, y, w, h), "", size, render::FontFace::Body);
  t->alignment = align;
  t->outline = false;
  t->raycastTarget = false;
  return t;
}

// The caption is half the button's height, at most 20: a button 36 high gets size 18, one 42 high
// would get 21 and is held at 20. The caption ignores raycasts so that the pointer meets the
// button's own image.
render::Button* Button(GameObject* parent, const std::string& name, const std::string& caption, float x, float y,
                       float w, float h, std::function<void()> onClick, Color colour = kButton) {
  GameObject* go = Box(parent, name, x, y, w, h);
  go->AddComponent<render::Image>()->color = colour;
  auto* button = go->AddComponent<render::Button>();
  GameObject* label = ui_kit::Cover(go, "Text");
  render::Text* t = ui_kit::Label(label, caption, static_cast<int>(std::min(20.0f, h * 0.5f)), render::FontFace::Body);
  t->outline = false;
  t->raycastTarget = false;
  ui_kit::OnClick(button, std::move(onClick));
  return button;
}

// Stretches over its parent and so follows the cell when RefreshBoard resizes it; the sprite keeps
// its proportions inside.
render::Image* Picture(GameObject* parent, const std::string& name, const std::string& sprite) {
  GameObject* go = ui_kit::Cover(parent, name);
  auto* image = go->AddComponent<render::Image>();
  image->sprite = render::Sprites::Load("Sprites/" + sprite);
  image->preserveAspect = true;
  image->raycastTarget = false;
  return image;
}

// The jelly count is marked as the board's because it is counted from the cells and does not come
// from the row's - and + buttons.
std::string GoalText(const Goal& g) {
  switch (g.type) {
    case Target::SCORE: return std::to_string(g.targetCount) + " points";
    case Target::COLLECT: return std::to_string(g.targetCount) + " " + kColourNames[std::clamp(g.color, 0, 5)];
    case Target::INGREDIENT: return std::to_string(g.targetCount) + (g.ingredient == 2 ? " nuts" : " cherries");
    case Target::BLOCKS: return std::to_string(g.targetCount) + " jelly (the board's)";
  }
  return "";
}

// Null means there is nothing to draw, and RefreshBoard then switches the obstacle picture off.
const char* ObstacleSprite(SquareTypes o) {
  switch (o) {
    case SquareTypes::WIREBLOCK: return "obstacle_wire";
    case SquareTypes::SOLIDBLOCK: return "obstacle_solid";
    case SquareTypes::UNDESTROYABLE: return "obstacle_undestroyable";
    case SquareTypes::THRIVING: return "obstacle_thriving";
    default: return nullptr;
  }
}

EditorSession& S() { return EditorSession::Get(); }

}  // namespace

// Refresh comes last because it writes to the cells, the goal rows and the brush mark without
// checking that they exist.
void EditorView::Build(GameObject* canvas) {
  Box(canvas, "Back", 0, 0, 540, 960)->AddComponent<render::Image>()->color = Color::FromRGBA8(28, 30, 48);
  title_ = Text(canvas, "Title", 12, 6, 516, 30, 20);
  status_ = Text(canvas, "Status", 12, 36, 516, 44, 15, render::TextAnchor::UpperLeft);
  BuildBoard(canvas);
  BuildControls(canvas);
  Refresh();
}

// Makes the largest board allowed, kMaxSide by kMaxSide, at a dummy place and size. RefreshBoard
// then places the cells the level uses and deactivates the rest, so changing the size never
// creates or destroys objects.
void EditorView::BuildBoard(GameObject* canvas) {
  GameObject* board = Box(canvas, "Board", kBoardLeft, kBoardTop, kBoardSide, kBoardSide);
  board->AddComponent<render::Image>()->color = kPanel;
  board_ = board;
  for (int row = 0; row < kMaxSide; ++row)
    for (int col = 0; col < kMaxSide; ++col) {
      GameObject* go = Box(board, "Cell " + std::to_string(col) + "," + std::to_string(row), 0, 0, 10, 10);
      Cell& c = cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
      c.base = go->AddComponent<render::Image>();
      c.jelly = Picture(go, "Jelly", "jelly_1");
      c.obstacle = Picture(go, "Obstacle", "obstacle_wire");
      go->AddComponent<render::Button>();  // pressed and dragged over: painted in Update
    }
}

// Gives column first, then row. Only cells within the level's size are tested: the ones outside
// are inactive but keep the rectangle they last had, which could overlap the board. A pointer in
// the thin gap between two cells finds none.
std::optional<std::pair<int, int>> EditorView::CellUnderPointer() const {
  const engine::Vec2 pointer = engine::Input::mousePosition();
  const LevelFields& f = S().draft().fields;
  for (int row = 0; row < f.maxRows; ++row)
    for (int col = 0; col < f.maxCols; ++col) {
      const Cell& c = cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
      if (c.base && c.base->gameObject()->GetComponent<render::RectTransform>()->ContainsScreenPoint(pointer))
        return std::pair{col, row};
    }
  return std::nullopt;
}

// A press on the board starts a stroke; every cell the pointer crosses while held is painted once,
// the way its first cell was (an obstacle put on, or taken off); the release ends it.
void EditorView::PaintWithPointer() {
  using engine::Input;
  // A press outside the cells starts nothing, so dragging from there onto the board paints nothing
  // either.
  if (Input::GetMouseButtonDown(0)) {
    const auto first = CellUnderPointer();
    if (!first) return;
    S().BeginStroke();
    stroking_ = true;
    // Asked before the first cell is painted, because Paint switches an obstacle on or off and the
    // answer would be the opposite afterwards.
    strokePuts_ = PaintPuts(S().draft(), first->first, first->second, S().brush);
    painted_.clear();
  }
  if (!stroking_) return;
  // The key is unique because a column is always below kMaxSide. The insert succeeds only on the
  // first visit in this stroke; without it a jelly brush held still would make the same change
  // every frame.
  if (const auto cell = CellUnderPointer(); cell && painted_.insert(cell->second * kMaxSide + cell->first).second) {
    const int col = cell->first, row = cell->second;  // not a binding: clang 14 cannot capture one
    // Cells already in the wanted state are left alone. If a cage stroke began on a bare cell,
    // strokePuts_ is true; a caged cell on the way answers false and is skipped, where painting it
    // would take its cage off.
    if (PaintPuts(S().draft(), col, row, S().brush) == strokePuts_) {
      S().StrokeEdit([&](LevelDraft& d) { Paint(d, col, row, S().brush); });
      Refresh();
    }
  }
  // Checked after the painting, so a press and release within one frame still paints its cell
  // before the stroke closes.
  if (!Input::GetMouseButton(0)) {
    stroking_ = false;
    S().EndStroke();
    Refresh();
  }
}

// Lays the controls out from top to bottom and binds each to its change. The button callbacks
// outlive this call, so they capture their values by copy and the view through a Ref that is
// tested before use.
void EditorView::BuildControls(GameObject* canvas) {
  engine::Ref<EditorView> self(this);
  // Wraps a change of the draft into a click handler: the session applies it as one undoable step,
  // then the screen is redrawn. Changes that hit a limit are clamped inside the change itself, not
  // by disabling the button.
  auto edit = [self](std::function<void(LevelDraft&)> change) {
    return [self, change] {
      S().Edit(change);
      if (self) self->Refresh();
    };
  };
  // The brushes, with a mark under the chosen one.
  brushMark_ = Box(canvas, "BrushMark", 0, 520, 66, 50);
  brushMark_->AddComponent<render::Image>()->color = ui_kit::kGold;
  for (std::size_t i = 0; i < std::size(kBrushes); ++i) {
    const Brush b = kBrushes[i];
    Button(canvas, std::string("Brush") + BrushName(b), std::to_string(i + 1) + " " + BrushName(b), 4 + 66.5f * i, 524,
           62, 42, [self, b] {
             S().brush = b;
             if (self) self->Refresh();
           });
  }
  float y = kRowA;
  size_ = Text(canvas, "Size", 12, y, 140, 36, 18);
  Button(canvas, "ColsLess", "cols -", 160, y, 84, 36, edit([](LevelDraft& d) { Resize(d, d.fields.maxCols - 1, d.fields.maxRows); }));
  Button(canvas, "ColsMore", "cols +", 248, y, 84, 36, edit([](LevelDraft& d) { Resize(d, d.fields.maxCols + 1, d.fields.maxRows); }));
  Button(canvas, "RowsLess", "rows -", 340, y, 84, 36, edit([](LevelDraft& d) { Resize(d, d.fields.maxCols, d.fields.maxRows - 1); }));
  Button(canvas, "RowsMore", "rows +", 428, y, 84, 36, edit([](LevelDraft& d) { Resize(d, d.fields.maxCols, d.fields.maxRows + 1); }));
  y += kRowGap;
  mode_ = Text(canvas, "Mode", 12, y, 200, 36, 18);
  // Steps through the four kinds and back to the first. The goals stay as they are, so the first
  // goal may no longer match the kind; Problems reports that until the goals are changed.
  Button(canvas, "ModeNext", "kind", 210, y, 70, 36, edit([](LevelDraft& d) {
           d.fields.target = static_cast<Target>((static_cast<int>(d.fields.target) + 1) % 4);
         }));
  colours_ = Text(canvas, "Colours", 300, y, 120, 36, 18);
  // Kept between 2 and 6, the upper end matching the six colour names. Lowering it can leave a
  // collect goal asking for a colour out of play, which Problems reports.
  Button(canvas, "ColoursLess", "-", 420, y, 44, 36, edit([](LevelDraft& d) { d.fields.colorLimit = std::max(2, d.fields.colorLimit - 1); }));
  Button(canvas, "ColoursMore", "+", 468, y, 44, 36, edit([](LevelDraft& d) { d.fields.colorLimit = std::min(6, d.fields.colorLimit + 1); }));
  y += kRowGap;
  limit_ = Text(canvas, "Limit", 12, y, 200, 36, 18);
  // Time moves by 5 seconds a click, moves by 1. The step is read from the draft at the moment of
  // the click, so it follows a switch of the limit's kind.
  auto step = [](const LevelDraft& d) { return d.fields.limitType == LIMIT::TIME ? 5 : 1; };
  Button(canvas, "LimitLess", "-", 210, y, 44, 36, edit([step](LevelDraft& d) { d.fields.Limit = std::max(1, d.fields.Limit - step(d)); }));
  Button(canvas, "LimitMore", "+", 258, y, 44, 36, edit([step](LevelDraft& d) { d.fields.Limit = std::min(999, d.fields.Limit + step(d)); }));
  Button(canvas, "LimitKind", "moves / seconds", 320, y, 192, 36, edit([](LevelDraft& d) {
           d.fields.limitType = d.fields.limitType == LIMIT::MOVES ? LIMIT::TIME : LIMIT::MOVES;
         }));
  y += kRowGap;
  stars_ = Text(canvas, "Stars", 12, y, 180, 36, 16);
  for (int s = 0; s < 3; ++s) {
    // Returns a reference to the chosen star's score, so one pair of handlers serves all three. A
    // score does not go below 100; the rising order is left to Problems.
    auto star = [s](LevelDraft& d) -> int& { return s == 0 ? d.fields.star1 : s == 1 ? d.fields.star2 : d.fields.star3; };
    Button(canvas, "Star" + std::to_string(s + 1) + "Less", std::to_string(s + 1) + "-", 196 + s * 108, y, 50, 36,
           edit([star](LevelDraft& d) { star(d) = std::max(100, star(d) - 100); }));
    Button(canvas, "Star" + std::to_string(s + 1) + "More", std::to_string(s + 1) + "+", 250 + s * 108, y, 50, 36,
           edit([star](LevelDraft& d) { star(d) += 100; }));
  }
  y += kRowGap + 4;
  Text(canvas, "GoalsTitle", 12, y, 80, 34, 18)->text = "Goals";
  // Each goal lists type, colour, ingredient and count. The jelly goal starts at 0 because the
  // session's Edit fills in the board's own count.
  const struct {
    const char* name;
    Goal goal;
  } adds[] = {{"+ score", {Target::SCORE, 0, 1, 1000}},
              {"+ colour", {Target::COLLECT, 0, 1, 20}},
              {"+ cherry", {Target::INGREDIENT, 0, 1, 2}},
              {"+ nut", {Target::INGREDIENT, 0, 2, 2}},
              {"+ jelly", {Target::BLOCKS, 0, 1, 0}}};
  for (std::size_t i = 0; i < std::size(adds); ++i) {
    const Goal g = adds[i].goal;
    Button(canvas, std::string("Add") + std::to_string(i), adds[i].name, 88 + 86 * i, y, 82, 34,
           edit([g](LevelDraft& d) {
             // Three goals at most, one for each row built below; with three present the click
             // adds nothing.
             if (d.goals.size() < 3) d.goals.push_back(g);
           }),
           kButtonAdd);
  }
  y += 40;
  for (int i = 0; i < 3; ++i, y += 34) {
    GoalRow r;
    GameObject* row = Box(canvas, "Goal" + std::to_string(i + 1), 0, y, 540, 32);
    r.row = row;
    r.label = Text(row, "Text", 12, 0, 290, 32, 17);
    const std::size_t at = static_cast<std::size_t>(i);
    // Builds the change for row number at. The index is checked when the click runs, since the
    // number of goals changes after the rows are built. Scores step by 100, other counts by 1, and
    // neither goes below 1.
    auto count = [at](int sign) {
      return [at, sign](LevelDraft& d) {
        if (at >= d.goals.size()) return;
        Goal& g = d.goals[at];
        g.targetCount = std::max(1, g.targetCount + sign * (g.type == Target::SCORE ? 100 : 1));
      };
    };
    Button(row, "Less", "-", 306, 0, 44, 30, edit(count(-1)));
    Button(row, "More", "+", 354, 0, 44, 30, edit(count(1)));
    // A collect goal moves to the next colour in play: with 4 colours, 3 goes back to 0. For an
    // ingredient, 3 minus the number swaps 1 and 2. Refresh hides this button for the other goal
    // types.
    r.variant = Button(row, "Variant", "other", 402, 0, 78, 30, edit([at](LevelDraft& d) {
                  if (at >= d.goals.size()) return;
                  Goal& g = d.goals[at];
                  if (g.type == Target::COLLECT) g.color = (g.color + 1) % std::max(1, d.fields.colorLimit);
                  if (g.type == Target::INGREDIENT) g.ingredient = 3 - g.ingredient;
                }))->gameObject();
    Button(row, "Remove", "x", 486, 0, 40, 30, edit([at](LevelDraft& d) {
             if (at < d.goals.size()) d.goals.erase(d.goals.begin() + static_cast<std::ptrdiff_t>(at));
           }),
           kButtonWarn);
    goals_.push_back(r);
  }
  winRate_ = Text(canvas, "WinRate", 12, 898, 240, 52, 16, render::TextAnchor::MiddleLeft);
  Button(canvas, "Undo", "Undo", 258, 902, 64, 44, [self] { if (self) self->Undo(); });
  Button(canvas, "Redo", "Redo", 326, 902, 64, 44, [self] { if (self) self->Redo(); });
  Button(canvas, "Save", "Save", 394, 902, 64, 44, [self] { if (self) self->Save(); }, kButtonAdd);
  Button(canvas, "Play", "Play", 462, 902, 64, 44, [self] { if (self) self->Play(); }, kButtonAdd);
  keys_ = Text(canvas, "Keys", 12, 946, 516, 14, 11);
  keys_->text = kKeysHelp;
}

// The longer side fills the 432 units and the shorter one is centred: 9 columns by 8 rows give
// cells of 48, left 0 and top (432 - 384) / 2 = 24. Each cell is drawn 2 units smaller than its
// share, which leaves the gaps between them.
void EditorView::RefreshBoard() {
  const LevelFields& f = S().draft().fields;
  const float cell = kBoardSide / static_cast<float>(std::max(f.maxCols, f.maxRows));
  const float left = (kBoardSide - cell * static_cast<float>(f.maxCols)) / 2;
  const float top = (kBoardSide - cell * static_cast<float>(f.maxRows)) / 2;
  for (int row = 0; row < kMaxSide; ++row)
    for (int col = 0; col < kMaxSide; ++col) {
      Cell& c = cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
      GameObject* go = c.base->gameObject();
      const bool inside = col < f.maxCols && row < f.maxRows;
      go->SetActive(inside);
      if (!inside) continue;
      go->GetComponent<render::RectTransform>()->Place({0, 1}, {left + col * cell + 1, -(top + row * cell) - 1}, {cell - 2, cell - 2});
      // Cells are stored row by row with the level's present width, so the list must hold maxCols
      // * maxRows entries.
      const SquareBlocks& b = f.levelSquaresFile[static_cast<std::size_t>(row * f.maxCols + col)];
      const bool hole = b.block == SquareTypes::NONE;
      c.base->sprite = hole ? nullptr : render::Sprites::Load((row + col) % 2 ? "Sprites/cell_dark" : "Sprites/cell_light");
      c.base->color = hole ? kHole : Color::White();
      const bool jelly = b.block == SquareTypes::BLOCK || b.block == SquareTypes::DOUBLEBLOCK;
      c.jelly->SetEnabled(jelly);
      if (jelly) c.jelly->sprite = render::Sprites::Load(b.block == SquareTypes::BLOCK ? "Sprites/jelly_1" : "Sprites/jelly_2");
      // Same rule as TakesObstacle in LevelDraft.cpp: on other cells a stored obstacle is not
      // shown. The two have to be changed together.
      const bool takes = b.block == SquareTypes::EMPTY || jelly;
      const char* obstacle = takes ? ObstacleSprite(b.obstacle) : nullptr;
      c.obstacle->SetEnabled(obstacle != nullptr);
      if (obstacle) c.obstacle->sprite = render::Sprites::Load(std::string("Sprites/") + obstacle);
    }
}

// Rewrites everything from the session, and is to be called after any change to the draft, the
// brush or the message.
void EditorView::Refresh() {
  const LevelDraft& d = S().draft();
  const LevelFields& f = d.fields;
  const std::string file = S().textFile().empty() ? "not saved anywhere" : S().textFile().filename().string();
  title_->text = "Level " + std::to_string(S().level()) + " · " + file + (S().unsaved() ? " · changed" : "");
  const auto problems = Problems(d);
  if (!problems.empty()) {
    // A refused save names the first problem already: the others follow it.
    const bool named = S().message.find(problems.front()) != std::string::npos;
    std::string text = S().message;
    // Shows at most two problems below the message. If the message already quotes the first, as
    // after a refused Play, the list starts at the second so that it is not said twice.
    for (std::size_t i = named ? 1 : 0, shown = 0; i < problems.size() && shown < 2; ++i, ++shown)
      text += (text.empty() ? "" : "\n") + problems[i];
    status_->text = text;
    status_->color = kProblem;
  } else {
    status_->text = S().message.empty() ? "Ready to save and play." : S().message;
    // rfind from position 0 tests only the beginning of the text, so the colour depends on the
    // message starting with exactly these words.
    status_->color = S().message.rfind("Not saved", 0) == 0 ? kProblem : kFine;
  }
  RefreshBoard();
  // The buttons are placed by their index in kBrushes and the mark by the brush's integer value,
  // so both orders must agree. Value 2 puts the mark at 135 and its button at 137, leaving a 2
  // unit rim at each side.
  const float markX = 2 + 66.5f * static_cast<float>(static_cast<int>(S().brush));
  brushMark_->GetComponent<render::RectTransform>()->Place({0, 1}, {markX, -520}, {66, 50});
  size_->text = "Size " + std::to_string(f.maxCols) + " × " + std::to_string(f.maxRows);
  mode_->text = std::string("Kind: ") + kModeNames[static_cast<int>(f.target)];
  colours_->text = "Colours " + std::to_string(f.colorLimit);
  limit_->text = "Limit " + std::to_string(f.Limit) + (f.limitType == LIMIT::TIME ? " seconds" : " moves");
  stars_->text = "Stars " + std::to_string(f.star1) + "/" + std::to_string(f.star2) + "/" + std::to_string(f.star3);
  // Rows beyond the level's goals are hidden, not removed, ready for the next goal added.
  for (std::size_t i = 0; i < goals_.size(); ++i) {
    GoalRow& r = goals_[i];
    const bool shown = i < d.goals.size();
    r.row->SetActive(shown);
    if (!shown) continue;
    const Goal& g = d.goals[i];
    r.label->text = std::to_string(i + 1) + ". " + GoalText(g);
    r.variant->SetActive(g.type == Target::COLLECT || g.type == Target::INGREDIENT);
  }
  // Emptying the remembered text makes the comparison in RefreshWinRate fail, so the label is
  // written again in any case.
  shownWinRate_.clear();
  RefreshWinRate();
}

// Problems are looked at first, so an earlier reading is not shown while the level cannot be
// played.
void EditorView::RefreshWinRate() {
  std::string text;
  WinRate* rate = S().winRate();
  if (!Problems(S().draft()).empty()) {
    text = "Win rate: not measured until the problems are mended";
  } else if (!rate) {
    text = "Win rate: not measured";
  } else {
    const WinRateReading& r = rate->reading();
    char line[96];
    switch (r.state) {
      case WinRateReading::State::None:
      case WinRateReading::State::Measuring: text = "Win rate: the bot is playing it…"; break;
      case WinRateReading::State::Failed: text = "Win rate: " + r.error; break;
      case WinRateReading::State::Done:
        // A win rate of 0.45 over 200 runs with 17.5 moves on average reads "Bot wins 45 % of 200
        // runs" and "(17.5 moves)" below it. A stale reading stays on screen with a note until the
        // new one arrives.
        std::snprintf(line, sizeof line, "Bot wins %.0f %% of %d runs\n(%.1f moves)%s", 100 * r.winRate, r.runs,
                      r.meanMoves, r.stale ? ", measuring the change…" : "");
        text = line;
        break;
    }
  }
  // This runs every frame, so the label is touched only when the words differ.
  if (text != shownWinRate_) winRate_->text = shownWinRate_ = text;
}

void EditorView::Update() {
  // Polled before the text is made, so a result that has just come in shows in the same frame.
  if (WinRate* rate = S().winRate()) rate->Poll();
  RefreshWinRate();
  PaintWithPointer();
  using engine::Input;
  using engine::KeyCode;
  // Key 1 picks the first brush, matching the number in the button's caption. This relies on the
  // digit key codes following one another from Alpha1.
  for (int i = 0; i < static_cast<int>(std::size(kBrushes)); ++i)
    if (Input::GetKeyDown(static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + i))) {
      S().brush = kBrushes[i];
      Refresh();
    }
  if (Input::GetKeyDown(KeyCode::Z)) Undo();
  if (Input::GetKeyDown(KeyCode::Y)) Redo();
  if (Input::GetKeyDown(KeyCode::S)) Save();
  if (Input::GetKeyDown(KeyCode::P)) Play();
  if (Input::GetKeyDown(KeyCode::Escape)) Quit();
}

// The message is set after the session has acted, and Refresh must follow to show it along with
// the restored level.
void EditorView::Undo() {
  S().message = S().Undo() ? "Undone." : "Nothing to undo.";
  Refresh();
}

void EditorView::Redo() {
  S().message = S().Redo() ? "Redone." : "Nothing to redo.";
  Refresh();
}

// The result is not needed here: the session leaves the outcome in its message, which Refresh
// displays.
void EditorView::Save() {
  S().Save();
  Refresh();
}

// Plays the draft as it stands, saved or not, but refuses one with problems and names the first.
// The draft lives in the session, so it survives the change of scene.
void EditorView::Play() {
  if (const auto problems = Problems(S().draft()); !problems.empty()) {
    S().message = "Not played: " + problems.front() + ".";
    Refresh();
    return;
  }
  engine::SceneManager::LoadScene(kPlayScene);
}

// With unsaved changes the first Escape only warns, and quitAsked_ lets the next one through.
// Without changes it quits at once.
void EditorView::Quit() {
  if (S().unsaved() && !quitAsked_) {
    quitAsked_ = true;
    S().message = "The level has unsaved changes: Escape again quits without saving them.";
    Refresh();
    return;
  }
  engine::Application::Quit();
}

}  // namespace editor
