/*
 * Builds the object tree and animation clips that PopupBase relies on. The root carries the shade,
 * the popup's behaviour and the animation; the panel below it holds the content. Code and clips
 * meet through names: curves find their targets by child name, and clip events arrive as the
 * messages PopupBase and the out-of-moves popup register. A renamed child or event would break
 * that link without a compile error.
 */
#include "ui/popups/PopupFrame.h"

#include "platform/engine/Animation.h"
#include "platform/render/RectTransform.h"
#include "ui/ClearOfTheRectangle.h"
#include "ui/UiNames.h"

namespace ui_kit {

namespace {

// The panel grows from 0.6 to 1.06 of its size at 0.18 s, then settles at 1 by 0.28 s, just before
// the default end event at 0.3 s.
engine::AnimationClip PopClip() {
  engine::AnimationClip show{std::string(ui_names::kShowClip)};
  for (const char* axis : {"localScale.x", "localScale.y"})
    show.SetCurve("Image", axis, engine::AnimationCurve({{0, 0.6f}, {0.18f, 1.06f}, {0.28f, 1.0f}}));
  return show;
}

}  // namespace

PopupParts<PopupBase> PopupFrame(GameObject* canvas, const std::string& name, Vec2 size, const std::string& title,
                                 Motion motion, float showSeconds,
                                 const std::function<PopupBase*(GameObject*)>& addBehaviour) {
  GameObject* root = Cover(canvas, name);
  // Closed from the start, so building it plays no show.
  root->SetActive(false);
  auto* shade = root->AddComponent<render::Image>();
  shade->color = {0.02f, 0.02f, 0.08f, ui_names::kShade};
  GameObject* panel = Element(root, "Image", {0.5f, 0.5f}, {0, 30}, size);
  Sliced(panel, "panel", 56);
  if (!title.empty()) {
    // The ribbon overhangs the panel by 40 units up to a cap of 500: a panel 400 wide gets 440,
    // one 480 wide gets 500.
    GameObject* ribbon = Element(panel, "Title", {0.5f, 1}, {0, 34}, {std::min(size.x + 40, 500.0f), 96});
    Picture(ribbon, "ribbon");
    Label(Element(ribbon, "Text", {0.5f, 0.5f}, {0, 8}, {std::min(size.x - 60, 330.0f), 52}), title, 36);
  }
  PopupBase* popup = addBehaviour(root);
  // With Motion::None there is no clip, so no event calls ShowFinished, and closing hides the
  // object at once.
  if (motion != Motion::None) {
    auto* anim = root->AddComponent<engine::Animation>();
    // Unscaled time keeps the clips running, and their events coming, while the game's time scale
    // is 0.
    anim->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
    if (motion == Motion::Pop) {
      engine::AnimationClip show = PopClip();
      show.AddEvent(showSeconds, "OnFinished");
      anim->clip = std::make_shared<engine::AnimationClip>(std::move(show));
      anim->AddClip(anim->clip, std::string(ui_names::kShowClip));
      engine::AnimationClip hide{std::string(ui_names::kHideClip)};
      for (const char* axis : {"localScale.x", "localScale.y"})
        hide.SetCurve("Image", axis, engine::AnimationCurve::Linear(0, 1, 0.15f, 0.6f));
      // This event is what hides the object after the shrink; without it the popup would stay in
      // its closing state and ignore presses.
      hide.AddEvent(0.15f, "HideNow");
      anim->AddClip(std::move(hide), std::string(ui_names::kHideClip));
    } else {
      // The offer springs open, stands still at WaitForGiveUp for the player's decision, then
      // shrinks away and ends.
      engine::AnimationClip banner{std::string(ui_names::kBannerClip)};
      for (const char* part : {"Image", "Buy", "Video", "GiveUp"})
        for (const char* axis : {"localScale.x", "localScale.y"})
          banner.SetCurve(part, axis,
                          engine::AnimationCurve({{0, 0.6f}, {0.18f, 1.06f}, {0.28f, 1.0f}, {0.5f, 1.0f}, {0.7f, 0.0f}}));
      banner.SetCurve("Banner", "localPosition.x", engine::AnimationCurve({{0, -600}, {0.3f, 0}, {0.5f, 0}, {0.7f, 600}}));
      // At 0.45 s every curve is flat (the scales from 0.28 s, the banner from 0.3 s, all until
      // 0.5 s), so the offer stops at full size and in place.
      banner.AddEvent(0.45f, "WaitForGiveUp");
      banner.AddEvent(0.75f, "OnFinished");
      anim->clip = std::make_shared<engine::AnimationClip>(std::move(banner));
      // No hide clip is added for this motion, so CloseMenu switches the object off without a
      // shrink.
      anim->AddClip(anim->clip, std::string(ui_names::kBannerClip));
    }
  }
  return {root, panel, popup};
}

void KeepClearOfTheRectangle(GameObject* root, GameObject* panel) {
  auto* keep = root->AddComponent<ClearOfTheRectangle>();
  keep->panel = engine::Ref<GameObject>(panel);
  keep->home = panel->GetComponent<render::RectTransform>()->anchoredPosition();
  // Measures how far the ribbon's top rises over its anchor: at y 34 with height 96 and a pivot of
  // 0.5, that is 34 + 48 = 82. An untitled panel leaves the field untouched.
  if (engine::Transform* title = panel->transform().Find("Title"))
    if (auto* ribbon = title->gameObject()->GetComponent<render::RectTransform>())
      keep->above = ribbon->anchoredPosition().y + ribbon->size().y * (1 - ribbon->pivot.y);
}

render::Button* CloseButton(GameObject* panel) {
  return IconButton(panel, "Close", "close", Colour::Red, {1, 1}, {-8, -8}, 64);
}

}  // namespace ui_kit
