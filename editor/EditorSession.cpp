/*
 * Holds the level being edited, its undo and redo lists and the state last saved, in one shared
 * object. A change comes either as a single Edit or as a stroke: BeginStroke, some StrokeEdits,
 * then EndStroke, which makes one undo step of them all. When the draft has changed, Measure hands
 * it to the win rate measurement, if there is one and Problems finds nothing wrong.
 */
#include "editor/EditorSession.h"

#include <charconv>

#include "bot/Runner.h"
#include "platform/engine/Files.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Resources.h"

namespace editor {
namespace {

// Enough steps back for a session's work; the oldest go first.
constexpr std::size_t kHistory = 200;

// from_chars stops at the first character it cannot use, so the pointer test is what keeps
// "30.txt" from being read as level 30.
std::optional<int> LevelNumber(const std::string& s) {
  int n = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), n);
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || n < 1 || n > 999) return std::nullopt;
  return n;
}

}  // namespace

EditorSession& EditorSession::Get() {
  static EditorSession session;
  return session;
}

bool EditorSession::Open(const std::string& target, std::string& why) {
  std::optional<std::string> text, goals;
  std::string textName, goalsName;
  if (auto n = LevelNumber(target)) {
    level_ = *n;
    textFile_ = engine::Paths::ResourceRoot() / LevelTextFile(*n);
    goalsFile_ = engine::Paths::ResourceRoot() / TargetsFile(*n);
    // Shipped levels are read as the game reads them.
    text = engine::Resources::LoadText(LevelTextResource(*n));
    goals = engine::Resources::LoadText(TargetsResource(*n));
    textName = LevelTextFile(*n);
    goalsName = TargetsFile(*n);
  } else {
    if (!target.ends_with(".txt")) {
      why = "give a level number (1 to 999) or a level text FILE.txt, found \"" + target + "\"";
      return false;
    }
    level_ = 1;
    textFile_ = target;
    goalsFile_ = bot::GoalsFileFor(target);
    text = engine::ReadFile(textFile_);
    goals = engine::ReadFile(goalsFile_);
    textName = textFile_.string();
    goalsName = goalsFile_.string();
  }
  // Both or neither: with only one of the two there is no whole level to open. With neither, the
  // target becomes a new level, and its paths are kept for the first save.
  if (text.has_value() != goals.has_value()) {
    why = (text ? goalsName : textName) + ": missing (a level needs its text and its goal list)";
    return false;
  }
  LevelDraft d = NewDraft();
  if (text) {
    auto read = ReadDraft(*text, *goals, textName, goalsName, why);
    if (!read) return false;
    d = *read;
    saved_ = d;
  } else {
    saved_ = LevelDraft{};  // nothing on disk yet: unsaved until the first save
    message = "A new level: nothing is saved until S.";
  }
  draft_ = d;
  undo_.clear();
  redo_.clear();
  Measure();
  return true;
}

// The empty paths mark a draft without files, which Save refuses.
void EditorSession::OpenDraft(const LevelDraft& d, int level) {
  level_ = level;
  draft_ = saved_ = d;
  textFile_.clear();
  goalsFile_.clear();
  undo_.clear();
  redo_.clear();
  message.clear();
  Measure();
}

// The change is made on a copy, so one that alters nothing adds no undo step and keeps the redo
// list. FollowGoals runs before the comparison, so its adjustments belong to the same step.
void EditorSession::Edit(const std::function<void(LevelDraft&)>& change) {
  LevelDraft next = draft_;
  change(next);
  FollowGoals(next);
  if (next == draft_) return;
  undo_.push_back(std::move(draft_));
  if (undo_.size() > kHistory) undo_.erase(undo_.begin());
  redo_.clear();
  draft_ = std::move(next);
  message.clear();
  Measure();
}

void EditorSession::BeginStroke() {
  EndStroke();
  strokeStart_ = draft_;
}

// Without an open stroke this is a plain Edit. Within one, the draft changes directly, and history
// and measuring wait for EndStroke, so a drag over many cells does not start a measurement for
// each.
void EditorSession::StrokeEdit(const std::function<void(LevelDraft&)>& change) {
  if (!strokeStart_) return Edit(change);
  change(draft_);
  FollowGoals(draft_);
  message.clear();
}

void EditorSession::EndStroke() {
  if (!strokeStart_) return;
  LevelDraft before = std::move(*strokeStart_);
  // Cleared before the comparison, so the stroke is over even when it changed nothing.
  strokeStart_.reset();
  if (before == draft_) return;
  undo_.push_back(std::move(before));
  if (undo_.size() > kHistory) undo_.erase(undo_.begin());
  redo_.clear();
  Measure();
}

// An open stroke is ended first and so becomes the step taken back. After drafts A, B and C, this
// returns to B and puts C on the redo list.
bool EditorSession::Undo() {
  EndStroke();
  if (undo_.empty()) return false;
  redo_.push_back(std::move(draft_));
  draft_ = std::move(undo_.back());
  undo_.pop_back();
  Measure();
  return true;
}

bool EditorSession::Redo() {
  EndStroke();
  if (redo_.empty()) return false;
  undo_.push_back(std::move(draft_));
  draft_ = std::move(redo_.back());
  redo_.pop_back();
  Measure();
  return true;
}

bool EditorSession::Save() {
  if (textFile_.empty()) {
    message = "Not saved: this level has no file.";
    return false;
  }
  if (const auto problems = Problems(draft_); !problems.empty()) {
    message = "Not saved: " + problems.front() + ".";
    return false;
  }
  std::string error;
  if (!engine::WriteFileAtomic(textFile_, LevelText(draft_.fields), &error) ||
      !engine::WriteFileAtomic(goalsFile_, GoalsText(draft_.goals), &error)) {
    message = "Not saved: " + error;
    return false;
  }
  // Reached only when both writes succeeded, so after a failed save the draft still differs from
  // saved_.
  saved_ = draft_;
  message = "Saved " + textFile_.filename().string() + " and " + goalsFile_.filename().string() + ".";
  return true;
}

void EditorSession::StartWinRate(std::filesystem::path program, int runs, int jobs) {
  winRate_ = std::make_unique<WinRate>(std::move(program), runs, jobs);
  Measure();
}

void EditorSession::Measure() {
  // A level the bot cannot play as meant is not measured; its problems are shown instead.
  if (winRate_ && Problems(draft_).empty()) winRate_->Measure(LevelText(draft_.fields), GoalsText(draft_.goals));
}

}  // namespace editor
