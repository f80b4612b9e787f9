/*
 * Shrinks a panel and shifts its elements according to which watched objects are hidden. The first
 * LateUpdate records the original layout, and each later change is computed from that record
 * rather than from the current positions, so repeated opening and closing adds up no error.
 */
#include "ui/CloseUpWhenHidden.h"

#include "platform/render/RectTransform.h"

namespace {
render::RectTransform* RectOf(const engine::Ref<engine::GameObject>& go) {
  return go ? go->GetComponent<render::RectTransform>() : nullptr;
}
bool Closed(const CloseUpWhenHidden::Band& band) { return band.watched && !band.watched->activeSelf(); }
}  // namespace

void CloseUpWhenHidden::Remember() {
  remembered_ = true;
  if (auto* rect = RectOf(panel)) {
    panelHeight_ = rect->sizeDelta.y;
    panelY_ = rect->anchoredPosition().y;
  }
  for (const Band& band : bands)
    for (const Mover& m : band.movers)
      if (auto* rect = RectOf(m.go)) homes_.push_back({m.go, rect->anchoredPosition().y});
}

void CloseUpWhenHidden::LateUpdate() {
  if (!remembered_) Remember();
  std::vector<bool> closed;
  for (const Band& band : bands) closed.push_back(Closed(band));
  // Layout is redone only when some band changes state. closed_ starts empty, so the first frame
  // with bands always gets through.
  if (closed == closed_) return;
  closed_ = closed;
  float shut = 0;
  for (std::size_t i = 0; i < bands.size(); ++i)
    if (closed[i]) shut += bands[i].height;
  // With an 800-unit panel at y = 0 and a closed band of 120, the height becomes 680 and y becomes
  // 60, which leaves the top at 400.
  if (auto* rect = RectOf(panel)) {
    rect->sizeDelta.y = panelHeight_ - shut;
    // The foot comes up by what closed, the top stays: the middle rises by half of it.
    rect->SetAnchoredPosition({rect->anchoredPosition().x, panelY_ + shut / 2});
  }
  // Shifts add up when an element is a mover of several closed bands; with none closed it returns
  // to its recorded y.
  for (const Home& home : homes_) {
    float shift = 0;
    for (std::size_t i = 0; i < bands.size(); ++i)
      if (closed[i])
        for (const Mover& m : bands[i].movers)
          if (m.go.get() == home.go.get()) shift += m.shift;
    if (auto* rect = RectOf(home.go)) rect->SetAnchoredPosition({rect->anchoredPosition().x, home.y + shift});
  }
}
