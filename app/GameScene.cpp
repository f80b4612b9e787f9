/*
 * Builds the playable scene and serves the command line's ways of checking and running levels. The
 * registered builder makes the session from the run's shared banks, ads and record, adds the flow
 * and social objects, and asks for a start level only after that. CheckLevel is also the level
 * test handed to the bot.
 */
#include "app/GameScene.h"

#include <iostream>

#include "app/GameSceneFlow.h"
#include "app/RunObjects.h"
#include "app/SocialObjects.h"
#include "bot/Runner.h"
#include "levels/LevelFile.h"
#include "services/AdObjects.h"
#include "session/LevelManager.h"
#include "levels/TargetObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "ui/LevelScene.h"

namespace quince::app {

void AddGameSceneObjects(LevelManager& session) {
  AddSceneFlowObjects(session);
  AddSocialObjects(session);
}

void RegisterGameScene(RunObjects& run, std::optional<int> startLevel, bool recorded) {
  engine::SceneManager::RegisterScene(2, "game", [&run, startLevel, recorded] {
    // A recorded session's scene is a scenario's: no ads (a scenario without "ads" has none).
    if (!recorded) run.ads.Ensure();
    LevelSceneOptions options;
    options.banks = &run.banks;
    // Passed for a recorded session too; what that session skips is the Ensure call above.
    options.ads = &run.ads;
    options.record = &run.record;
    LevelManager* session = BuildLevelScene(options);
    AddGameSceneObjects(*session);
    if (startLevel) AddLevelRequest(*session, *startLevel);
  });
}

bool CheckLevel(int n, std::string& why) {
  const auto text = engine::Resources::LoadText(LevelTextResource(n));
  if (!text) {
    why = LevelTextFile(n) + ": there is no such level";
    return false;
  }
  LevelFields fields;
  // The text is parsed before the goals are loaded, so a broken level file is reported with its
  // own message first.
  if (auto parsed = ParseLevelText(*text, fields, LevelTextFile(n)); parsed.error) {
    why = parsed.error->Message();
    return false;
  }
  LevelError error;
  if (!Quince::Scripts::Targets::TargetLevel::Load(n, error)) {
    why = error.Message();
    return false;
  }
  return true;
}

int RunBot(const bot::BotOptions& options) { return bot::RunBot(options, CheckLevel, std::cout, std::cerr); }

}  // namespace quince::app
