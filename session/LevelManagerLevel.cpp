// Choosing and loading a level.
#include <algorithm>

#include "board/Square.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "session/LevelManager.h"

// Level 0 stands for level 1. Negative numbers go through unchanged and are refused by
// LoadDataFromLocal.
bool LevelManager::LoadLevel(int number) {
  currentLevel = number;
  engine::Debug::Log("Level " + std::to_string(currentLevel));
  if (currentLevel == 0) currentLevel = 1;
  return LoadDataFromLocal(currentLevel);
}

// Clears levelLoaded first, so each failing exit leaves it false with the reason in
// levelLoadError. Only a complete pass through ProcessGameDataFromString sets it again.
bool LevelManager::LoadDataFromLocal(int level) {
  levelLoaded = false;
  // The goal list is read for currentLevel, so the two always name the same level.
  currentLevel = level;
  if (level < 1) {
    levelLoadError = LevelError{LevelTextFile(level), 0, "there is no level " + std::to_string(level)};
    engine::Debug::LogError("Level not playable: " + levelLoadError->Message());
    return false;
  }
  // An inline level takes precedence over the stored text, and its goals are used below too. The
  // number must still be at least 1.
  auto text = inlineLevel ? std::optional<std::string>(inlineLevel->text)
                          : engine::Resources::LoadText(LevelTextResource(level));
  if (!text) {
    levelLoadError = LevelError{LevelTextFile(level), 0, "the level text is missing"};
    engine::Debug::LogError("Level not playable: " + levelLoadError->Message());
    return false;
  }
  return ProcessGameDataFromString(*text);
}

// Parses into a copy and commits only when both the level text and the goals were read, so a
// failure in either leaves fields, board and goals untouched.
bool LevelManager::ProcessGameDataFromString(const std::string& mapText) {
  levelLoaded = false;
  LevelFields work = *this;
  LevelParseOutcome parsed =
      ParseLevelText(mapText, work, inlineLevel ? inlineLevel->textName : LevelTextFile(currentLevel));
  // Stays empty when the text has an error, so both kinds of failure leave through the same check.
  std::optional<Quince::Scripts::Targets::TargetLevel> goals;
  LevelError error;
  if (parsed.error)
    error = *parsed.error;
  else if (inlineLevel)
    goals = Quince::Scripts::Targets::TargetLevel::FromJson(inlineLevel->goalsJson, inlineLevel->goalsName, error);
  else
    goals = Quince::Scripts::Targets::TargetLevel::Load(currentLevel, error);
  if (!goals) {
    // Nothing of a broken level is taken over: the session keeps what it had.
    levelLoadError = error;
    engine::Debug::LogError("Level not playable: " + error.Message());
    return false;
  }
  // Must come before the board reset, which uses the new maxCols and maxRows. Only the LevelFields
  // part of the session is replaced.
  static_cast<LevelFields&>(*this) = std::move(work);
  if (parsed.sizeRead) board->Reset(maxCols, maxRows);
  targetObject.clear();
  // Deep copies keep the counting during play apart from the goals as loaded.
  for (const auto& t : goals->targets) targetObject.push_back(t.DeepCopy());
  levelLoadError.reset();
  levelLoaded = true;
  return true;
}
