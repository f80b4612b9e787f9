#pragma once
// A canvas is the root of an interface: its rectangle covers the screen in canvas units (the
// reference resolution scaled to the screen) and it draws its elements in hierarchy order, later
// siblings over earlier ones. Screen-space canvases draw over the world, ordered by sortingOrder;
// world-space canvases sort with the world's pictures.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/render/ComponentTags.h"

namespace engine {
class Camera;
}

namespace render {

class Graphic;
class RectTransform;

enum class RenderMode {
  ScreenSpaceOverlay,  // elements in screen pixels
  ScreenSpaceCamera,   // elements in world units in front of the main camera, filling its view
  WorldSpace,          // elements placed by the canvas's own transform
};

class Canvas : public engine::Behaviour {
 public:
  static constexpr std::uint8_t kTag = kCanvasTag;
  Canvas();
  ~Canvas() override;

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;
  std::string sortingLayerName = "Default";  // world-space canvases only
  float planeDistance = 10.0f;               // ScreenSpaceCamera: distance in front of the camera
  // Scaling with the screen: canvas units per screen pixel follow from these.
  bool scaleWithScreenSize = true;
  engine::Vec2 referenceResolution{540.0f, 960.0f};
  float matchWidthOrHeight = 0.5f;  // 0 matches the width, 1 the height
  // Instead, the smaller of the two scales: the whole reference box stays on a screen of any shape.
  bool fitInside = false;
  float constantScale = 1.0f;       // when not scaling with the screen

  // Screen pixels per canvas unit.
  float scaleFactor() const;
  bool isRootCanvas() const;
  Canvas* rootCanvas();
  RectTransform* rectTransform();
  // A point of the canvas's space (see RectTransform) on the screen, in pixels.
  engine::Vec2 ToScreen(engine::Vec3 p) const;
  // The same through that camera (the main one, found once by a caller converting many points).
  engine::Vec2 ToScreen(engine::Vec3 p, const engine::Camera* camera) const;
  engine::Vec3 FromScreen(engine::Vec2 screen) const;

  void Awake() override;
  // Places the canvas on the screen and lays out its elements.
  void UpdateLayout();

  static const std::vector<Canvas*>& all();
  // Root canvases, active and enabled, back to front (screen-space ones in drawing order).
  static std::vector<Canvas*> ScreenCanvasesInOrder();
  static void UpdateAllLayouts();
  // Every visible graphic of the canvas in drawing order.
  void VisitGraphics(const std::function<void(Graphic&)>& fn);
  // The same with each graphic's element size (canvas units) and its corners on the screen
  // (GetScreenCorners), found in one walk down instead of a climb up per graphic. `camera`: the
  // main camera.
  using PlacedGraphicFn = std::function<void(Graphic&, const engine::Vec2 corners[4], engine::Vec2 size)>;
  void VisitPlacedGraphics(const engine::Camera* camera, const PlacedGraphicFn& fn);
};

// Lets the pointer reach a canvas's buttons; switch it off to make the canvas ignore the pointer.
// A canvas gets one when it wakes if it has none.
class GraphicRaycaster : public engine::Behaviour {};

}  // namespace render
