#pragma once
// Pressing an interface element by its path ("CanvasGlobal/GemsShop/Image/Pack1/Buy") the way a
// player's finger does: a press and a release at the element's centre, through the event system.
// Used by the scenario runner and the gallery.
#include <functional>
#include <string>
#include <string_view>

namespace render {
class Selectable;
}
namespace engine {
class GameObject;
}

namespace ui {

// The object at a path: the first part names a root object, the rest its children.
engine::GameObject* FindByPath(std::string_view path);

// The control a press at the centre of the element reaches: the element's own control, shown,
// interactable and on top. Otherwise null, and `why` says what stands in the way.
render::Selectable* PressableAt(std::string_view path, std::string& why);

// Presses and releases the element; `frame` runs one frame (after the press and after the
// release). False, with `why`, when the element cannot be pressed; nothing is pressed then.
bool Press(std::string_view path, const std::function<void()>& frame, std::string& why);

}  // namespace ui
