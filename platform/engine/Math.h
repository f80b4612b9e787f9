/*
 * Supplies plain float value types and small helpers, computed in place with no shared state.
 * Equality compares components exactly, so results that differ only by rounding are unequal.
 * Interpolation of vectors, colours and floats clamps its factor, while constructors and colour
 * conversion check no ranges.
 */
#pragma once
// Small value types shared by every layer: points, colours, rectangles.
#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine {

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr bool operator==(const Vec2&) const = default;
  float Magnitude() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // Being implicit, this lets a Vec2 stand where a Vec3 is expected, with z set to 0.
  constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr bool operator==(const Vec3&) const = default;
  constexpr Vec2 xy() const { return {x, y}; }
  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  static float Distance(Vec3 a, Vec3 b) { return (a - b).Magnitude(); }
  // Unclamped interpolation is never what a caller wants here: t is clamped to [0, 1].
  static Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return a + (b - a) * t;
  }
  // Steps at most maxDelta along the straight line and lands exactly on target once it is within
  // reach. Towards (10,0,0) with maxDelta 3, (0,0,0) gives (3,0,0) and (8,0,0) gives the target.
  static Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 d = target - current;
    float len = d.Magnitude();
    // The zero test matters for a negative maxDelta, where the first test fails and the division
    // below would be by zero.
    if (len <= maxDelta || len == 0.0f) return target;
    return current + d / len * maxDelta;
  }
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  // Maps 0..255 to 0..1, so 51 becomes 0.2; larger inputs come out above 1.
  static constexpr Color FromRGBA8(unsigned r, unsigned g, unsigned b, unsigned a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  static Color Lerp(Color a, Color b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  }
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // x, y: the lower-left corner
  constexpr bool Contains(Vec2 p) const {
    // All four edges count as inside, so two rectangles sharing an edge both contain a point on
    // it.
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  constexpr bool operator==(const Rect&) const = default;
};

// The smallest rectangle holding the points' x and y (Vec2 or Vec3); empty for no points.
template <class Point>
Rect BoundingRect(const Point* points, std::size_t count) {
  if (count == 0) return {};
  // Starting from the first point, not from zero, keeps the origin out of the result: (1,5) and
  // (4,2) give x 1, y 2, width 3, height 3.
  float minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
  for (std::size_t i = 1; i < count; ++i) {
    minX = std::min(minX, points[i].x), maxX = std::max(maxX, points[i].x);
    minY = std::min(minY, points[i].y), maxY = std::max(maxY, points[i].y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

namespace Mathf {
inline constexpr float PI = 3.14159265358979323846f;
inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
inline int RoundToInt(float v) { return static_cast<int>(std::lround(v)); }
}  // namespace Mathf

}  // namespace engine
