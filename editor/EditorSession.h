#pragma once
// What the editor holds across its scenes (the editor and the level played from it): the level
// being edited, its undo and redo history, where it is saved, the brush, the last message, and
// the background win-rate measurement.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/LevelDraft.h"
#include "editor/WinRate.h"
#include "services/RecordStoreOwner.h"

namespace editor {

class EditorSession {
 public:
  static EditorSession& Get();

  // The record holder the tried levels share (a test record: nothing is saved), kept across the
  // editor's scenes.
  RecordStoreOwner record;

  // `quince edit N` (a shipped level, saved back into Resources/) or `quince edit FILE.txt` (its goal
  // list in FILE.goals.json). A level that does not exist yet starts as a new one. False with the
  // loader's message for a file that does not load.
  bool Open(const std::string& target, std::string& why);
  // A draft of its own, saved nowhere (tests, the gallery).
  void OpenDraft(const LevelDraft& draft, int level);

  const LevelDraft& draft() const { return draft_; }
  int level() const { return level_; }
  const std::filesystem::path& textFile() const { return textFile_; }
  const std::filesystem::path& goalsFile() const { return goalsFile_; }

  // One undoable change: applied, the HUD lines and the jelly goal brought in line, measured.
  void Edit(const std::function<void(LevelDraft&)>& change);
  // A drag across the board paints as one undoable change: its cells are painted at once, the
  // history and the measurement wait for its end.
  void BeginStroke();
  void StrokeEdit(const std::function<void(LevelDraft&)>& change);
  void EndStroke();
  bool Undo();
  bool Redo();
  bool canUndo() const { return !undo_.empty(); }
  bool canRedo() const { return !redo_.empty(); }
  bool unsaved() const { return !(draft_ == saved_); }

  // Writes both files, unless the level has problems (then nothing is written and the message says
  // why). False when not saved.
  bool Save();

  Brush brush = Brush::Jelly;
  std::string message;  // the last thing the editor has to say (saved, not saved and why)

  // The bot's measurement of the level as it stands; null until StartWinRate.
  WinRate* winRate() { return winRate_.get(); }
  void StartWinRate(std::filesystem::path program, int runs, int jobs);
  void StopWinRate() { winRate_.reset(); }

 private:
  void Measure();

  LevelDraft draft_, saved_;
  std::optional<LevelDraft> strokeStart_;  // the draft before the drag, while one runs
  std::vector<LevelDraft> undo_, redo_;
  int level_ = 1;
  std::filesystem::path textFile_, goalsFile_;
  std::unique_ptr<WinRate> winRate_;
};

}  // namespace editor
