/*
 * Works out where the media widget's title goes, without drawing it. Each widget style gets its
 * own font, size and layout box. The square cover and cassette get a plate rectangle. The disc
 * style's title is laid out once on a square of its own and bent around a circle. Its bitmap
 * bounds, the placement of each slice along the arc, and its place on screen are derived in turn
 * from the same metrics.
 */
#include "render/widget_title.h"

#include <algorithm>

namespace orvel {

TitleMetrics title_metrics(WidgetStyle style, float size) {
  TitleMetrics m;
  switch (style) {
    case WidgetStyle::SquareCover:
      // The square cover keeps its font between 9 and 18: a 300-pixel widget gets 18, an 80-pixel
      // one gets 9.
      m.fontSize = std::clamp(0.085f * size, 9.0f, 18.0f);
      m.layoutWidth = size;
      m.layoutHeight = square_title_row_height(size);
      break;
    case WidgetStyle::Cassette:
      m.font = TitleFont::Mono;
      m.fontSize = 0.102f * size;
      m.layoutWidth = 1.31f * size;
      m.layoutHeight = 0.14f * size;
      break;
    default:
      // Made once at a size of its own and scaled onto the disc, so small discs keep
      // legible glyphs and huge ones a bounded bitmap.
      m.squareSide = std::clamp(std::ceil(size), 192.0f, 1536.0f);
      m.radius = 0.386f * m.squareSide;
      m.fontSize = 0.083f * m.squareSide;
      m.layoutWidth = 2.05f * m.radius;
      m.layoutHeight = 0.14f * m.squareSide;
      break;
  }
  return m;
}

TitlePlate plan_title_plate(const MediaWidgetLayout& layout, WidgetStyle style, float width, float height) {
  const float s = layout.size;
  const bool cassette = style == WidgetStyle::Cassette;
  const float left = layout.centerX - width / 2.0f;
  // The square cover's title row lies between the cover and the bar; the cassette
  // prints its title on the band of the body under the label.
  const float top = cassette ? layout.centerY + 0.343f * s : layout.centerY + s / 2.0f + widget_row_gap(s);
  TitlePlate p;
  p.rect = RectF{left, top, left + width, top + height};
  p.radius = 0.19f * height;
  p.plate = cassette ? kTitleCassettePlate : kTitleSquarePlate;
  p.text = cassette ? kTitleCassetteText : kTitleSquareText;
  return p;
}

RectF bent_title_bounds(const TitleMetrics& m) {
  const float half = m.squareSide / 2.0f;
  const float phi = m.layoutWidth / (2.0f * m.radius);
  const float margin = std::ceil(m.layoutHeight / 2.0f + 3.0f);
  return RectF{std::floor(half - m.radius * std::sin(phi) - margin),
               std::floor(half + m.radius * std::cos(phi) - margin),
               std::ceil(half + m.radius * std::sin(phi) + margin), std::ceil(half + m.radius + margin)};
}

// Fractions of the layout square, so a bitmap made at one square side maps onto a disc of any
// size.
RectF bent_title_fractions(const RectF& b, float squareSide) {
  return RectF{b.left / squareSide, b.top / squareSide, b.right / squareSide, b.bottom / squareSide};
}

// Slice index i takes the source columns from i times the slice width; the last slice may be
// narrower. theta is the slice centre's angle from the circle's bottom. The centre is given
// relative to the bitmap's bounds, and the rotation is minus theta in degrees (57.29578 is 180/π).
TitleSlice bent_title_slice(const TitleMetrics& m, const RectF& bounds, int index) {
  const float x = kTitleSliceWidth * static_cast<float>(index);
  const float w = std::min(m.layoutWidth - x, kTitleSliceWidth);
  const float theta = (x + w / 2.0f - m.layoutWidth / 2.0f) / m.radius;
  const float half = m.squareSide / 2.0f;
  TitleSlice slice;
  slice.sourceLeft = x;
  slice.sourceRight = x + w;
  slice.centre =
      ShapePoint{half + m.radius * std::sin(theta) - bounds.left, half + m.radius * std::cos(theta) - bounds.top};
  slice.degrees = -theta * 57.29578f;
  return slice;
}

// Scales the fractions onto the widget's square, whose top-left is the centre minus half the size.
// A 200-pixel widget centred at (500, 400) maps a left fraction of 0.5 to x = 500.
RectF bent_title_destination(const MediaWidgetLayout& layout, const RectF& f) {
  const float s = layout.size;
  const float x0 = layout.centerX - s / 2.0f;
  const float y0 = layout.centerY - s / 2.0f;
  return RectF{x0 + s * f.left, y0 + s * f.top, x0 + s * f.right, y0 + s * f.bottom};
}

}  // namespace orvel
