#pragma once
// The editor's screen: the board (a press or a drag paints the brush), the brushes, the level's rules, its
// goals, what keeps it from being saved, the bot's win rate, and the keys. Every edit goes through
// EditorSession, so it can be undone; the screen redraws from the session after each.
#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "editor/LevelDraft.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Graphic.h"

namespace editor {

class EditorView : public engine::Behaviour {
 public:
  void Build(engine::GameObject* canvas);
  void Update() override;
  // Everything shown, from the session.
  void Refresh();

  // What the keys do (the buttons call them too).
  void Undo();
  void Redo();
  void Save();
  void Play();
  void Quit();

 private:
  struct Cell {
    engine::Ref<render::Image> base, jelly, obstacle;
  };
  struct GoalRow {
    engine::Ref<engine::GameObject> row, variant;
    engine::Ref<render::Text> label, variantLabel;
  };
  void BuildBoard(engine::GameObject* canvas);
  void BuildControls(engine::GameObject* canvas);
  void RefreshBoard();
  void RefreshWinRate();
  void PaintWithPointer();
  std::optional<std::pair<int, int>> CellUnderPointer() const;

  engine::Ref<engine::GameObject> board_;
  std::array<std::array<Cell, kMaxSide>, kMaxSide> cells_{};
  engine::Ref<render::Text> title_, status_, size_, mode_, colours_, limit_, limitKind_, stars_, winRate_, keys_;
  engine::Ref<engine::GameObject> brushMark_;
  std::vector<GoalRow> goals_;
  std::string shownWinRate_;
  bool quitAsked_ = false;
  bool stroking_ = false, strokePuts_ = true;
  std::set<int> painted_;  // the cells this stroke has been over
};

}  // namespace editor
