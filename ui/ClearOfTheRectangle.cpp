#include "ui/ClearOfTheRectangle.h"

#include <algorithm>

#include "platform/render/RectTransform.h"
#include "platform/sdk/HouseAdLayer.h"
#include "ui/AdCalls.h"

namespace {
// Between the rectangle's lower edge and the top of the ribbon.
constexpr float kGap = 12;
}  // namespace

float ClearOfTheRectangle::ClearY(float screenHeight, float panelHeight, float above, float homeY) {
  // The panel's top, down from the screen's top, is screenHeight / 2 - y - panelHeight / 2.
  const float lowest = screenHeight / 2 - panelHeight / 2 - above - sdk::HouseAdLayer::kRectangleHeight - kGap;
  return std::min(homeY, lowest);
}

void ClearOfTheRectangle::Place() {
  if (!panel) return;
  auto* rect = panel->GetComponent<render::RectTransform>();
  auto* screen = GetComponent<render::RectTransform>();
  if (!rect || !screen) return;
  engine::Vec2 at = home;
  if (ad_calls::RectangleShown()) at.y = ClearY(screen->size().y, rect->size().y, above, home.y);
  if (rect->anchoredPosition().y != at.y) rect->SetAnchoredPosition(at);
}
