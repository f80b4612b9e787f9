#pragma once
// The frame every popup is built in, with the widget kit (ui/WidgetKit.h): the shade over what is
// below, the panel "Image", its title ribbon, its show and hide clips, and the popup's class
// (ui/popups/) on its object; buttons bound to that class take presses only while it is on top.
#include <functional>
#include <string>

#include "ui/WidgetKit.h"
#include "ui/popups/PopupBase.h"

namespace ui_kit {

enum class Motion { Pop, Banner, None };

// The popup's object and its panel, with the popup's class.
template <class P>
struct PopupParts {
  GameObject* root;   // the shade over the screen, with the popup's behaviour
  GameObject* panel;  // "Image"
  P* popup;
};
// The frame of a popup named `name` on `canvas`, hidden until something shows it; `addBehaviour`
// puts the popup's class on its object before its clips.
PopupParts<PopupBase> PopupFrame(GameObject* canvas, const std::string& name, Vec2 size, const std::string& title,
                                 Motion motion, float showSeconds,
                                 const std::function<PopupBase*(GameObject*)>& addBehaviour);
// A popup of class P named `name` on `canvas`, hidden until something shows it. Its panel is `size`
// canvas units, centred a little above the middle, with `title` at its top ("" for none). Pop: the
// panel springs open and shrinks away on close. Banner: the out-of-moves offer's clip.
template <class P>
PopupParts<P> Popup(GameObject* canvas, const std::string& name, Vec2 size, const std::string& title,
                    Motion motion = Motion::Pop, float showSeconds = 0.3f) {
  P* popup = nullptr;
  PopupParts<PopupBase> frame = PopupFrame(canvas, name, size, title, motion, showSeconds, [&popup](GameObject* root) {
    popup = root->AddComponent<P>();
    return popup;
  });
  return {frame.root, frame.panel, popup};
}
// For a popup that shares the screen with the rectangle ad: its panel moves below the ad's corner
// while the ad is meant to be on screen (ui/ClearOfTheRectangle.h).
void KeepClearOfTheRectangle(GameObject* root, GameObject* panel);
template <class P>
void KeepClearOfTheRectangle(PopupParts<P>& popup) {
  KeepClearOfTheRectangle(popup.root, popup.panel);
}

// Calls fn on the popup when clicked, while it is the top popup (nothing once it is gone).
template <class P, class F>
void OnClick(render::Button* button, P* popup, F fn) {
  engine::Ref<P> ref(popup);
  button->onClick.AddListener([ref, fn] {
    // A popup closing (or covered) takes no more presses.
    if (ref && ref->IsTopPopup()) fn(*ref);
  });
}

// The round close button at the panel's top-right corner.
render::Button* CloseButton(GameObject* panel);
template <class P>
render::Button* CloseButton(PopupParts<P>& popup) {
  render::Button* close = CloseButton(popup.panel);
  OnClick(close, popup.popup, [](P& m) { m.CloseMenu(); });
  return close;
}

}  // namespace ui_kit
