/*
 * Draws the win rate picture as a throwaway scene of boxes and labels under one canvas, renders it
 * off screen and saves it as a PNG. The engine world is reset before the scene is built and again
 * after saving, so a scene the caller had running is lost. Two small helpers place every shape by
 * its lower left corner, and shapes created later are meant to cover earlier ones, so the order of
 * the drawing steps matters.
 */
#include "bot/Chart.h"

#include <algorithm>
#include <cmath>

#include "bot/TargetCurve.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Canvas.h"
#include "platform/render/Graphic.h"
#include "platform/render/RectTransform.h"
#include "platform/sdl/Offscreen.h"

namespace bot {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

// With the margins below, the plot area is 1300 wide (1400 - 70 - 30) and 510 high (640 - 70 -
// 60).
constexpr int kWidth = 1400, kHeight = 640;
// The plot area inside the picture.
constexpr float kLeft = 70, kRight = 30, kBottom = 70, kTop = 60;

GameObject* Box(GameObject* parent, Vec2 at, Vec2 size, Color color) {
  GameObject* go = GameObject::Create("box", &parent->transform());
  go->AddComponent<render::RectTransform>()->Place({0, 0}, at, size);
  auto* image = go->AddComponent<render::Image>();
  image->color = color;
  image->raycastTarget = false;
  return go;
}

void Label(GameObject* parent, Vec2 at, Vec2 size, const std::string& text, int fontSize, render::TextAnchor align,
           Color color = Color::FromRGBA8(40, 40, 60)) {
  GameObject* go = GameObject::Create("label", &parent->transform());
  go->AddComponent<render::RectTransform>()->Place({0, 0}, at, size);
  auto* t = go->AddComponent<render::Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->alignment = align;
  t->color = color;
  t->wrap = false;
  t->raycastTarget = false;
}

}  // namespace

bool WriteChart(const std::vector<LevelStats>& levels, const std::string& file, std::string& error) {
  engine::Engine::Reset();
  sdl::OffscreenRenderer shot(kWidth, kHeight);
  if (!shot.ok()) {
    error = shot.error();
    return false;
  }
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({0, 0, -15});
  cam->AddComponent<engine::Camera>()->backgroundColor = Color::FromRGBA8(250, 248, 240);
  GameObject* root = GameObject::Create("Chart");
  auto* canvas = root->AddComponent<render::Canvas>();
  // A reference size equal to the picture size lets the coordinates below be read as pixels.
  canvas->referenceResolution = {static_cast<float>(kWidth), static_cast<float>(kHeight)};
  root->AddComponent<render::RectTransform>();

  // The levels must come in ascending order, since the range is taken from the two ends of the
  // list. An empty list is drawn as level 1 alone, which keeps the count at 1 and the division for
  // the slot width valid.
  const int first = levels.empty() ? 1 : levels.front().level, last = levels.empty() ? 1 : levels.back().level;
  const int count = last - first + 1;
  const float plotW = kWidth - kLeft - kRight, plotH = kHeight - kBottom - kTop;
  const float slot = plotW / static_cast<float>(count);
  // Rates outside 0 to 1 are clamped, so a tolerance band that would pass 100 % stops at the
  // plot's edge. A rate of 0.5 lands at 70 + 255 = 325.
  auto y = [&](double rate) { return kBottom + static_cast<float>(std::clamp(rate, 0.0, 1.0)) * plotH; };
  auto x = [&](int level) { return kLeft + slot * static_cast<float>(level - first); };

  Box(root, {kLeft, kBottom}, {plotW, plotH}, Color::White());
  for (int pct = 0; pct <= 100; pct += 20) {
    Box(root, {kLeft, y(pct / 100.0)}, {plotW, 1}, Color::FromRGBA8(215, 215, 225));
    // The label is 20 high and starts 10 below the grid line, which centres it on the line.
    Label(root, {0, y(pct / 100.0) - 10}, {kLeft - 8, 20}, std::to_string(pct) + " %", 14, render::TextAnchor::MiddleRight);
  }
  // The tolerance band round the target, then the bars, then the target dots on top.
  for (int level = first; level <= last; ++level) {
    const double t = TargetWinRate(level);
    const float lo = y(t - kCurveTolerance), hi = y(t + kCurveTolerance);
    Box(root, {x(level), lo}, {slot, hi - lo}, Color::FromRGBA8(255, 226, 160, 140));
  }
  Box(root, {kLeft, y(kHardWinRate)}, {plotW, 1.5f}, Color::FromRGBA8(200, 60, 60, 160));
  Box(root, {kLeft, y(kLowestWinRate)}, {plotW, 1.5f}, Color::FromRGBA8(120, 0, 0, 200));
  for (const LevelStats& s : levels) {
    const double rate = s.winRate();
    // A level is off when it is too easy as well as too hard, and also when it is under the lowest
    // rate even though the band would allow it.
    const bool off = std::abs(rate - TargetWinRate(s.level)) > kCurveTolerance || rate < kLowestWinRate;
    const Color bar = off ? Color::FromRGBA8(220, 60, 50) : Color::FromRGBA8(70, 120, 200);
    // At least one unit high, so a level that was never won still shows a bar.
    const float h = std::max(1.0f, y(rate) - kBottom);
    Box(root, {x(s.level) + slot * 0.15f, kBottom}, {slot * 0.7f, h}, bar);
  }
  for (int level = first; level <= last; ++level) {
    const float d = std::clamp(slot * 0.45f, 3.0f, 8.0f);
    Box(root, {x(level) + slot * 0.5f - d / 2, y(TargetWinRate(level)) - d / 2}, {d, d}, Color::FromRGBA8(30, 30, 30));
  }
  // Labels thin out as slots get narrower: levels 1 to 50 are labelled 1, 10, 20, 30, 40 and 50,
  // the first one because it is labelled whatever its number.
  const int labelEvery = count > 40 ? 10 : count > 15 ? 5 : 1;
  for (int level = first; level <= last; ++level)
    if (level == first || level % labelEvery == 0)
      Label(root, {x(level) + slot * 0.5f - 20, kBottom - 26}, {40, 20}, std::to_string(level), 14,
            render::TextAnchor::MiddleCenter);
  Label(root, {kLeft, kHeight - kTop + 14}, {plotW, 30},
        "Bot win rate per level (bars; red: off the curve) against the target (dots, band: 15 points)", 18,
        render::TextAnchor::MiddleLeft);
  Label(root, {kLeft, 8}, {plotW, 24}, "level", 16, render::TextAnchor::MiddleCenter);

  shot.Render();
  const bool ok = shot.SavePng(file, error);
  engine::Engine::Reset();
  return ok;
}

}  // namespace bot
