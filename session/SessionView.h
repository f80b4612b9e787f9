#pragma once
// What the player sees of the session beside the board: the star marks, the floating score numbers,
// the praise words and the game view's own banners ("PrePlay", "CompleteLabel",
// "PreCompleteBanner"). The board session tells it what happened; it decides nothing.
#include <string_view>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Resources.h"

class PlainSession;
class SoundBase;

class SessionView {
 public:
  // Set by the scene's builder (editor values).
  engine::Ref<engine::GameObject> star1Anim, star2Anim, star3Anim;
  bool showPopupScores = false;
  const engine::Template* popupScore = nullptr;
  // Per piece colour: the floating numbers' and the effects' hues, and the numbers' outline.
  std::vector<engine::Color> scoresColors, scoresColorsOutline;
  // The world-space canvas the floating numbers hang under ("CanvasScore").
  engine::Ref<engine::GameObject> scoreCanvas;
  std::vector<engine::Ref<engine::GameObject>> gratzWords;

  // A score gain: the marks of the stars reached (a sound for each that appears) and, when asked
  // for, the number floating up at `pos` in the colour of piece colour `color`.
  void ScoreGained(const PlainSession& session, const SoundBase* sounds, int value, engine::Vec3 pos, int color);
  void HideStarMarks();
  // One praise word, at random.
  void Praise();
  // The named banner or popup of the game view `level` (under its "Canvas"); null when absent.
  static engine::GameObject* Banner(const engine::GameObject* level, std::string_view name);
  static void ShowBanner(const engine::GameObject* level, std::string_view name, bool show);
};
