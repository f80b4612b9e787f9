#pragma once
// Pressing an interface element by its path ("CanvasGlobal/GemsShop/Image/Pack1/Buy") the way a
// player's finger does: a press and a release at the element's centre, through the event system.
// Used by the scenario runner and the gallery.
#include <functional>
#include <string>
#include <string_view>
#include <vector>
#include <utility>

namespace render {
class Selectable;
}
namespace engine {
class GameObject;
}

namespace ui {

// The object at a path: the first part names a root object, the rest its children.
engine::GameObject* FindByPath(std::string_view path);
// The path of an object from its root ("CanvasGlobal/GemsShop/Image/Pack1/Count").
std::string PathOf(const engine::GameObject& go);

// The control a press at the centre of the element reaches: the element's own control, shown,
// interactable and on top. Otherwise null, and `why` says what stands in the way.
render::Selectable* PressableAt(std::string_view path, std::string& why);

// Presses and releases the element; `frame` runs one frame (after the press and after the
// release). False, with `why`, when the element cannot be pressed; nothing is pressed then.
bool Press(std::string_view path, const std::function<void()>& frame, std::string& why);

// The popups open now (shown, not closing), back to front.
std::vector<std::string> OpenPopups();
// Every label shown on the screen with text, by path, in drawing order.
std::vector<std::pair<std::string, std::string>> ShownLabels();

}  // namespace ui
