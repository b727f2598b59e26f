// The fixed outlines the renderer makes once per target: the play icon and the four
// ribbons of the Aurora and Neon styles.
#pragma once

#include <array>

namespace orvel {

struct ShapePoint {
  float x = 0.0f;
  float y = 0.0f;
  bool operator==(const ShapePoint&) const = default;
};

// Right-pointing, about the origin; the control bar scales and moves it.
inline constexpr std::array<ShapePoint, 3> kPlayTriangle = {{{-0.09f, -0.18f}, {0.18f, 0.0f}, {-0.09f, 0.18f}}};

struct BezierSegment {
  ShapePoint control1;
  ShapePoint control2;
  ShapePoint end;
};

// A closed figure from start through four curves back to start: the upper edge from
// beyond the canvas's left side to beyond its right side, then the lower edge back,
// so each ribbon tapers to a point at both ends.
struct RibbonFigure {
  ShapePoint start;
  std::array<BezierSegment, 4> segments;
};
inline constexpr int kRibbonCount = 4;
RibbonFigure ribbon_figure(int ribbon);  // 0..3

}  // namespace orvel
