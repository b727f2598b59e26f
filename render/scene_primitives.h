// Flat fills and lines of the media widget as plain data: the cassette and the control
// bar are planned as short lists of these, in painting order, which the Direct2D side
// draws one by one with the solid brush.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "render/palette.h"
#include "render/scene_frame.h"
#include "render/scene_shapes.h"

namespace orvel {

enum class PrimitiveKind : std::uint8_t {
  RoundedRect,   // rect with both corner radii = radius
  Ellipse,       // centre p0, radii p1.x and p1.y
  Line,          // p0 to p1, width
  PlayTriangle,  // the play icon scaled by radius and moved to p0
  Cover,         // the cover bitmap, whole, fitted inside rect (no colour)
};

struct Primitive {
  PrimitiveKind kind = PrimitiveKind::RoundedRect;
  RectF rect;
  float radius = 0.0f;
  ShapePoint p0;
  ShapePoint p1;
  float width = 0.0f;
  ColorF color;
};

template <std::size_t N>
struct PrimitiveList {
  std::array<Primitive, N> items{};
  std::size_t count = 0;

  // Capacities are sized for the longest list a plan makes, so this never drops one.
  void add(const Primitive& p) {
    if (count < N) items[count++] = p;
  }
  std::span<const Primitive> view() const { return std::span<const Primitive>(items.data(), count); }
  const Primitive* begin() const { return items.data(); }
  const Primitive* end() const { return items.data() + count; }
};

inline Primitive rounded_rect(const RectF& r, float radius, const ColorF& c) {
  Primitive p;
  p.kind = PrimitiveKind::RoundedRect;
  p.rect = r;
  p.radius = radius;
  p.color = c;
  return p;
}

inline Primitive ellipse(ShapePoint centre, float radiusX, float radiusY, const ColorF& c) {
  Primitive p;
  p.kind = PrimitiveKind::Ellipse;
  p.p0 = centre;
  p.p1 = ShapePoint{radiusX, radiusY};
  p.color = c;
  return p;
}

inline Primitive line(ShapePoint from, ShapePoint to, float width, const ColorF& c) {
  Primitive p;
  p.kind = PrimitiveKind::Line;
  p.p0 = from;
  p.p1 = to;
  p.width = width;
  p.color = c;
  return p;
}

// An 8-bit colour, as the widget's colour tables give them.
constexpr ColorF rgb255(int r, int g, int b, float alpha = 1.0f) {
  return ColorF{static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, alpha};
}

}  // namespace orvel
