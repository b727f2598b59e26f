/*
 * Turns the studio's look into plain values: the colours an owner-drawn item takes for its kind
 * and state, one colour per pixel column for the gradient range preview, and the pixel geometry of
 * painted check boxes, combo boxes and sliders. Each function works only from its arguments and
 * keeps no state, so the drawing code can call them in any order and for any item.
 */
#include "studio/studio_look.h"

#include <algorithm>

#include "render/palette.h"

namespace orvel {

// Combo list items take one flat colour for fill, face and border. Buttons and tabs keep the panel
// fill and pick the rounded face by state: accented wins over pressed, pressed over hover, and a
// disabled item never shows the hover face.
ItemLook item_look(ItemKind kind, const ItemState& s) {
  namespace c = studio_color;
  // A tab is active while its page is shown, whatever holds the keyboard focus.
  const bool active = kind == ItemKind::Tab ? s.tabActive : (s.selected || s.focus);
  // A disabled item is never accented, even one marked alwaysAccented.
  const bool accented = !s.disabled && (active || s.alwaysAccented);
  ItemLook look{};
  look.accented = accented;
  look.text = s.disabled ? c::kDisabledText : accented ? c::kAccentText : c::kText;
  if (kind == ItemKind::ComboItem) {
    look.fill = accented ? c::kAccent : c::kFace;
    look.roundedFace = false;
    look.face = look.fill;
    look.border = look.fill;
    return look;
  }
  look.fill = c::kPanel;
  look.roundedFace = true;
  if (accented) {
    look.face = s.selected ? c::kAccentPressed : c::kAccent;
  } else if (s.selected) {
    look.face = c::kPressed;
  } else {
    look.face = (s.disabled || !s.hovered) ? c::kFace : c::kHover;
  }
  look.border = s.focus ? c::kAccent : c::kBorder;
  return look;
}

// Custom static colours come from the draft, and SolidColor repeats the start colour at both ends.
// Otherwise the preset index is used, or the session palette while Dynamic is on, and either is
// clamped to the last preset so a large index cannot read past the table.
GradientRangePlan plan_gradient_range(const LookSettings& look, std::uint32_t sessionPalette, int width) {
  ColorRef from = 0;
  ColorRef to = 0;
  if (look.Custom == 1 && look.Dynamic == 0) {
    from = look.GradientFrom;
    to = look.SolidColor == 1 ? look.GradientFrom : look.GradientTo;
  } else {
    const std::uint32_t index = look.Dynamic == 1 ? sessionPalette : look.Gradient;
    const ColorPair& pair = kPresetGradients[std::min<std::size_t>(index, kPresetGradients.size() - 1)];
    from = to_colorref(pair.from);
    to = to_colorref(pair.to);
  }

  const int n = std::max(1, width);
  const float start = static_cast<float>(look.GradientStart);
  // A validated draft keeps the end above the start; an invalid one must not divide by 0.
  const float span = std::max(1.0f, static_cast<float>(look.GradientEnd) - start);
  const float m = static_cast<float>(look.GradientMidpoint) / 100.0f;
  const auto channel = [](std::uint8_t a, std::uint8_t b, float u) {
    return static_cast<std::uint8_t>(lerp(static_cast<float>(a), static_cast<float>(b), u) + 0.5f);
  };

  GradientRangePlan plan;
  plan.columns.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    // Column i, as a percentage of the width, is mapped into the start..end range and clamped, so
    // columns before the start take the from colour and columns after the end take the to colour.
    const float t = std::clamp((static_cast<float>(i) / static_cast<float>(n) * 100.0f - start) / span, 0.0f, 1.0f);
    // The midpoint bends t so that t = m gives u = 0.5; with midpoint 25 and t = 0.125, u = 0.125
    // × 0.5 / 0.25 = 0.25.
    const float u = t <= m ? t * 0.5f / m : (t - m) * 0.5f / (1.0f - m) + 0.5f;
    plan.columns.push_back(make_colorref(channel(color_red(from), color_red(to), u),
                                         channel(color_green(from), color_green(to), u),
                                         channel(color_blue(from), color_blue(to), u)));
  }
  // The marks are the start and end percentages of the width, kept inside the last column; with
  // width 200 and start 10 the start mark is 20.
  plan.startMark = std::min(n * static_cast<int>(look.GradientStart) / 100, n - 1);
  plan.endMark = std::min(n * static_cast<int>(look.GradientEnd) / 100, n - 1);
  return plan;
}

// The box is 15 units square, 2 pixels from the left and centred vertically in the control's
// client height.
CheckboxShape checkbox_shape(int clientHeight, std::uint32_t dpi) {
  const int s = scale_to_dpi(15, dpi);
  CheckboxShape shape{};
  shape.box = {2, (clientHeight - s) / 2, s, (clientHeight + s) / 2 - (clientHeight - s) / 2};
  const int left = shape.box.x;
  const int top = shape.box.y;
  // The tick runs from a fifth across and half down, to two fifths across and three quarters down,
  // then up to four fifths across and a quarter down; with s = 15 and the box at (2, 2) the points
  // are (5, 9), (8, 13) and (14, 5).
  shape.tick[0][0] = left + s / 5;
  shape.tick[0][1] = top + s / 2;
  shape.tick[1][0] = left + 2 * s / 5;
  shape.tick[1][1] = top + 3 * s / 4;
  shape.tick[2][0] = left + 4 * s / 5;
  shape.tick[2][1] = top + s / 4;
  shape.textLeft = shape.box.right() + 8;
  return shape;
}

// The radius is at least one pixel. The text runs from just inside the rounded corner to where the
// glyph starts, and the glyph spans from four radii to one radius from the right edge; at 96 DPI
// and width 200 the text spans 11..168 and the glyph 168..192.
ComboShape combo_shape(int clientWidth, std::uint32_t dpi) {
  const int r = std::max(1, scale_to_dpi(kButtonRadius, dpi));
  return {r, r + 3, clientWidth - 4 * r, clientWidth - 4 * r, clientWidth - r};
}

// The track is a 4-pixel band through the thumb's centre across the whole channel. The filled part
// stops at the thumb's centre and is empty, not negative, when the thumb lies left of the channel.
// The thumb is a 13-pixel circle centred on the same point.
SliderShape slider_shape(const PixelRect& channel, const PixelRect& thumb) {
  const int cy = (thumb.y + thumb.bottom()) / 2;
  const int cx = (thumb.x + thumb.right()) / 2;
  SliderShape s;
  s.track = {channel.x, cy - 2, channel.width, 4};
  s.filled = {channel.x, cy - 2, std::max(0, cx - channel.x), 4};
  s.thumb = {cx - 6, cy - 6, 13, 13};
  return s;
}

}  // namespace orvel
