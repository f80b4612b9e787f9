#pragma once
// What an interface draws: a Graphic has a colour and a rectangle; Image draws a picture (or a
// plain colour) with an optional fill, Text draws a label.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/AnimationClip.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/render/ComponentTags.h"
#include "platform/render/Sprite.h"

namespace render {

class Canvas;
class RectTransform;

class Graphic : public engine::Behaviour, public engine::AnimatedProperties {
 public:
  Graphic();
  ~Graphic() override;

  engine::Color color = engine::Color::White();
  bool raycastTarget = true;
  // Multiplies color when drawn; buttons use it for their pressed and disabled looks.
  engine::Color tint = engine::Color::White();

  // Adds one when the object has none.
  RectTransform* rectTransform() const;
  Canvas* canvas() const;
  engine::Color drawColor() const;

  // "color.r/g/b/a", "enabled".
  bool SetAnimatedFloat(std::string_view property, float value) override;

  static const std::vector<Graphic*>& all();

 private:
  std::size_t rosterSlot_ = 0;
};

class Image : public Graphic {
 public:
  static constexpr std::uint8_t kTag = kImageTag;
  Image() { SetTypeTag(kTag); }

  // Sliced: a picture with a frame (a panel, a button) keeps its corners' size at any size; the
  // corners are sliceBorder source pixels square, drawn sliceBorder canvas units square.
  enum class Type { Simple, Filled, Sliced };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
  SpritePtr sprite;  // null: a plain rectangle of the colour
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  float fillAmount = 1.0f;
  bool fillClockwise = true;
  bool preserveAspect = false;
  float sliceBorder = 0;

  // Sizes the rectangle to the picture's pixels.
  void SetNativeSize();
  // Adds "fillAmount".
  bool SetAnimatedFloat(std::string_view property, float value) override;
};

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

enum class FontStyle { Normal, Bold };
// Body: the plain font (Fonts::path). Display: the rounded one of titles, numbers and buttons.
enum class FontFace { Body, Display };

class Text : public Graphic {
 public:
  static constexpr std::uint8_t kTag = kTextTag;
  Text() {
    SetTypeTag(kTag);
    color = engine::Color::FromRGBA8(50, 50, 50);
  }

  std::string text;
  int fontSize = 24;  // canvas units
  FontStyle fontStyle = FontStyle::Normal;
  FontFace face = FontFace::Body;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;  // wrap lines at the rectangle's width
  // Shrinks the font (not below minFontSize) until the text fits its rectangle.
  bool bestFit = false;
  int minFontSize = 10;
  // An outline around the letters, outlineWidth canvas units thick.
  bool outline = false;
  engine::Color outlineColor = engine::Color::Black();
  float outlineWidth = 2.0f;
};

}  // namespace render
