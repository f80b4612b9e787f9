/*
 * Shows score gains, star marks, praise words and banners by switching scene objects on and off.
 * It reads the session's score and thresholds but changes nothing in it. Missing marks, words or
 * banners are passed over without an error.
 */
#include "session/SessionView.h"

#include <algorithm>

#include "platform/engine/Random.h"
#include "platform/render/Graphic.h"
#include "session/PlainSession.h"
#include "session/SessionAudio.h"

using engine::GameObject;
using engine::Vec3;

// Reads the running total, so the gain must already be added. With thresholds 100, 200 and 300 and
// a total of 250, the first two marks are shown.
void SessionView::ScoreGained(const PlainSession& session, const SoundBase* sounds, int value, Vec3 pos, int color) {
  const int thresholds[3] = {session.star1, session.star2, session.star3};
  engine::Ref<GameObject>* marks[3] = {&star1Anim, &star2Anim, &star3Anim};
  for (int k = 0; k < 3; ++k) {
    GameObject* mark = marks[k]->get();
    if (PlainSession::Score < thresholds[k] || !mark) continue;
    // Tested before the mark is switched on, so the sound plays once per star until HideStarMarks
    // runs.
    if (!mark->activeSelf()) session_audio::Play(sounds, &SoundBase::getStarIngr);
    mark->SetActive(true);
  }
  if (!showPopupScores) return;
  GameObject* number = engine::Instantiate(popupScore, pos, 0);
  if (!number) return;
  if (auto* text = number->GetComponentInChildren<render::Text>(true)) {
    text->text = std::to_string(value);
    if (color <= static_cast<int>(scoresColors.size()) - 1) {
      const auto c = static_cast<std::size_t>(std::max(color, 0));
      text->color = scoresColors[c];
      if (c < scoresColorsOutline.size()) text->outlineColor = scoresColorsOutline[c];
    }
  }
  if (scoreCanvas) number->transform().SetParent(&scoreCanvas->transform());
  // Position and scale are set after the parenting, so the canvas's own transform does not shift
  // or resize the number.
  number->transform().SetPosition(pos);
  number->transform().SetLocalScale(Vec3(1, 1, 1) / 1.5f);
  engine::Destroy(number, 0.3f);
}

void SessionView::HideStarMarks() {
  for (auto* mark : {&star1Anim, &star2Anim, &star3Anim})
    if (*mark) (*mark)->SetActive(false);
}

void SessionView::Praise() {
  if (gratzWords.empty()) return;
  const auto pick = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(gratzWords.size())));
  if (GameObject* word = gratzWords[pick].get()) word->SetActive(true);
}

// Searches in two steps, so a missing level, canvas or banner each ends in null.
GameObject* SessionView::Banner(const GameObject* level, std::string_view name) {
  engine::Transform* canvas = level ? level->transform().Find("Canvas") : nullptr;
  engine::Transform* t = canvas ? canvas->Find(name) : nullptr;
  return t ? t->gameObject() : nullptr;
}

void SessionView::ShowBanner(const GameObject* level, std::string_view name, bool show) {
  if (GameObject* banner = Banner(level, name)) banner->SetActive(show);
}
