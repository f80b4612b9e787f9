/*
 * Fills a text label every frame with the value its object's name selects. OnEnable reads the
 * level number from the preferences and resets the low-time warning, Start finds the text
 * component, and Update does nothing until that is there. Values come from the session, the
 * progress or the record store, and a label whose source is absent keeps its last text. The limit
 * label also sets its scale, colours and warning sound.
 */
#include "ui/Counter_.h"

#include <cmath>
#include <cstdio>

#include "audio/SoundBase.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Time.h"
#include "progress/InitScript.h"
#include "services/RecordStore.h"
#include "session/LevelManager.h"
#include "session/SessionAudio.h"
#include "ui/ScoreGoal.h"

namespace {
// The search resumes after the inserted text, so a replacement that contains the pattern isn't
// replaced again. `what` must not be empty, as an empty pattern is found everywhere and the loop
// would not end.
void ReplaceAll(std::string& s, std::string_view what, const std::string& with) {
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
    s.replace(at, what.size(), with);
}
}  // namespace

void Counter_::OnEnable() {
  lastTime = 0;
  alert = false;
  levelNum = engine::PlayerPrefs::GetInt("OpenLevel", 1);
  LevelError error;
  targetLevel = Quince::Scripts::Targets::TargetLevel::Load(levelNum, error);
}

void Counter_::Start() { txt = GetComponent<render::Text>(); }

void Counter_::Update() {
  if (!txt) return;
  LevelManager* lm = LevelManager::THIS.get();
  const std::string& name = gameObject()->name();
  std::string& text = txt->text;
  if (name == "Score") text = std::to_string(LevelManager::Score);
  // Without a record for this level the label keeps its text; with several, the last one in the
  // list wins.
  if (name == "BestScore" && recordStore) {
    const int level = engine::PlayerPrefs::GetInt("OpenLevel", 1);
    for (const UScores& s : recordStore->data.Uscore)
      if (s.level == level) text = "Best score:" + std::to_string(s.score);
  }
  if (name == "Limit" && lm) ShowLimit();
  if (lm && name == "TargetBlocks") text = std::to_string(lm->TargetBlocks());
  if (lm && name == "TargetIngr1") text = std::to_string(lm->ingrCountTarget[0]);
  if (lm && name == "TargetIngr2") text = std::to_string(lm->ingrCountTarget[1]);
  if (name == "Lifes" && InitScript::Instance) text = std::to_string(InitScript::Instance->GetLife());
  if (name == "Gems" && InitScript::Instance) text = std::to_string(InitScript::Instance->progress().gems());
  if (lm && name == "TargetScore") text = std::to_string(ScoreGoal(*lm));
  if (name == "Level") text = std::to_string(levelNum);
  // One below the number read when the label was enabled: an open level of 6 shows 5.
  if (name == "LevelSuccess") text = std::to_string(levelNum - 1);
  if (lm && name == "TargetDescription1") {
    switch (lm->target) {
      case Target::SCORE:
        // The template is copied afresh each frame, which brings "%n" back for the replacement to
        // find.
        text = targetDiscriptions[0];
        ReplaceAll(text, "%n", std::to_string(ScoreGoal(*lm)));
        break;
      case Target::BLOCKS: text = targetDiscriptions[1]; break;
      case Target::INGREDIENT: text = targetDiscriptions[2]; break;
      case Target::COLLECT: text = targetDiscriptions[3]; break;
    }
  }
}

void Counter_::ShowLimit() {
  LevelManager& lm = *LevelManager::THIS;
  engine::Transform& t = gameObject()->transform();
  if (lm.limitType == LIMIT::TIME) {
    // A limit below zero shows as 00:00, and 95 seconds shows as 01:35.
    const int left = std::max(lm.Limit, 0);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", left / 60, left % 60);
    txt->text = buf;
    t.SetLocalScale({0.68f, 0.68f, 0.68f});
    // At exactly 30 the alarm colours begin, but only during play; in other states the label stays
    // white and silent.
    if (lm.Limit > 30 || lm.GameStatus != GameState::Playing) {
      txt->color = engine::Color::White();
      txt->outlineColor = kOutline;
    } else {
      txt->color = kAlarm;
      txt->outlineColor = engine::Color::White();
      const float now = static_cast<float>(engine::Time::time());
      // The first warning sounds as the last 30 seconds begin, then at most every 30 seconds.
      if (lastTime == 0 || now > lastTime + 30) {
        // Zero means no warning yet, so a warning at clock time 0 is stored as a tiny positive
        // number to keep it from sounding again on the next frame.
        lastTime = std::max(now, 1e-6f);
        PlaySound(&SoundBase::timeOut);
      }
    }
  } else {
    txt->text = std::to_string(lm.Limit);
    t.SetLocalScale({1, 1, 1});
    if (lm.Limit >= 6) {
      alert = false;
      txt->color = engine::Color::White();
      txt->outlineColor = kOutline;
    }
  }
}
