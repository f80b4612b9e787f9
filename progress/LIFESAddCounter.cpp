#include "progress/LIFESAddCounter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/WallClock.h"
#include "progress/DateTimeText.h"
#include "progress/InitScript.h"

namespace {
// Before the player object exists (tools, tests) the defaults hold.
int Cap() { return InitScript::Instance ? InitScript::Instance->CapOfLife : 5; }
}  // namespace

void LIFESAddCounter::Awake() {
  if (!text) text = GetComponent<render::Text>();
}

void LIFESAddCounter::OnEnable() {
  // Another label already runs the timer: this one joins it instead of crediting the time again.
  startTimer = shownCounters_ > 0;
  ++shownCounters_;
}

void LIFESAddCounter::Start() {
  if (InitScript* p = InitScript::Instance.get())
    TotalTimeForRestLife =
        p->TotalTimeForRestLifeHours * 60 * 60 + p->TotalTimeForRestLifeMin * 60 + p->TotalTimeForRestLifeSec;
}

bool LIFESAddCounter::CheckPassedTime() {
  if (InitScript::DateOfExit.empty() || InitScript::DateOfExit == date_text::kZeroDate)
    InitScript::DateOfExit = date_text::Now();
  auto exit = date_text::ParseField(InitScript::DateOfExit, "UDateOfExit");
  if (!exit) {
    // A damaged exit date counts as now: no time is credited, the timer goes on from its value.
    InitScript::DateOfExit = date_text::Now();
    exit = engine::WallClock::Now();
  }
  const float elapsed = std::chrono::duration<float>(engine::WallClock::Now() - *exit).count();
  // The time spent away is now accounted for; the next catch-up starts from here.
  InitScript::DateOfExit = date_text::Now();
  if (elapsed > TotalTimeForRestLife * static_cast<float>(Cap() - InitScript::Lifes)) {
    if (InitScript::Instance) InitScript::Instance->RestoreLifes();
    InitScript::RestLifeTimer = 0;
    return false;
  }
  TimeCount(std::max(elapsed, 0.0f));
  return true;
}

void LIFESAddCounter::TimeCount(float tick) {
  if (InitScript::RestLifeTimer <= 0) ResetTimer();
  InitScript::RestLifeTimer -= tick;
  if (InitScript::RestLifeTimer <= 1 && InitScript::Lifes < Cap()) {
    if (InitScript::Instance) InitScript::Instance->AddLife(1);
    ResetTimer();
  }
}

void LIFESAddCounter::ResetTimer() { InitScript::RestLifeTimer = TotalTimeForRestLife; }

std::string LIFESAddCounter::TimerText(float seconds, bool withHours) {
  const float t = std::max(seconds, 0.0f);
  char buf[32];
  if (withHours) {
    const int h = static_cast<int>(std::floor(t / 3600));
    const int m = static_cast<int>(std::floor((t - 3600.0f * h) / 60));
    const int s = static_cast<int>(std::floor(t - 3600.0f * h - 60.0f * m));
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, m, s);
  } else {
    const int m = static_cast<int>(std::floor(t / 60));
    const int s = static_cast<int>(std::floor(t - 60.0f * m));
    std::snprintf(buf, sizeof buf, "%02d:%02d", m, s);
  }
  return buf;
}

void LIFESAddCounter::Update() {
  if (!startTimer) {
    InitScript::DateOfRestLife = engine::WallClock::Now();
    if (InitScript::Lifes < Cap() && CheckPassedTime()) startTimer = true;
  }
  if (startTimer && lastTickFrame_ != engine::Time::frameCount()) {
    lastTickFrame_ = engine::Time::frameCount();
    TimeCount(engine::Time::deltaTime());
  }
  if (!gameObject()->activeSelf() || !text) return;
  if (InitScript::Lifes < Cap()) {
    text->SetEnabled(true);
    const bool hours = InitScript::Instance && InitScript::Instance->TotalTimeForRestLifeHours > 0;
    text->text = TimerText(InitScript::RestLifeTimer, hours);
    InitScript::timeForReps = text->text;
  } else {
    text->text = "   Full";
  }
}

// The timer stops ticking while the label is hidden; the catch-up on the next showing credits that
// time once.
void LIFESAddCounter::OnDisable() {
  if (--shownCounters_ <= 0) {
    shownCounters_ = 0;
    InitScript::DateOfExit = date_text::Now();
  }
}

void LIFESAddCounter::OnApplicationPause(bool paused) {
  if (paused)
    InitScript::DateOfExit = date_text::Now();
  else
    startTimer = false;
}

void LIFESAddCounter::OnApplicationQuit() { InitScript::DateOfExit = date_text::Now(); }
