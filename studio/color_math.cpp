/*
 * Converts between COLORREF values and the picker's hue, saturation and value floats, formats and
 * parses the hex text, and maps the picker's pixels to HSV and back. colorref_from_hsv computes
 * each byte with hsv_channel's closed-form formula. picker_hsv_from_colorref goes the other way
 * and keeps the previous hue for greys. drag_picker and picker_markers scale the square by its
 * last pixel index, 207, while the hue strip divides by its 208 rows. render_picker_square fills
 * pixels in the 0x00RRGGBB form made by pixel_of.
 */
#include "studio/color_math.h"

#include <algorithm>
#include <cmath>

namespace orvel {
namespace {

constexpr std::int32_t kPickerSquareLast = kPickerSquareSide - 1;  // 207: the square's last pixel
// The cap keeps dragged hues below 1, inside PickerHsv's 0 <= hue < 1.
constexpr float kMaxDraggedHue = 0.999f;

// One channel of the HSV-to-RGB formula: n is 5 for red, 3 for green, 1 for blue.
std::uint8_t hsv_channel(const PickerHsv& hsv, float n) {
  // k is the channel's position on a 0..6 circle, and f is a trapezoid in k: 1 across the middle
  // band, 0 near the ends. For pure red (hue 0, s = v = 1), red (n = 5) gives k = 5, f = 0 and
  // 255, while green (n = 3) gives k = 3, f = 1 and 0.
  const float k = std::fmod(n + 6.0f * hsv.hue, 6.0f);
  const float f = std::max(0.0f, std::min({k, 4.0f - k, 1.0f}));
  const float channel = std::clamp(hsv.value - hsv.value * hsv.saturation * f, 0.0f, 1.0f);
  // Adding 0.5 before truncating rounds to the nearest value: 0.5 * 255 = 127.5 becomes 128.
  return static_cast<std::uint8_t>(channel * 255.0f + 0.5f);
}

std::optional<std::uint32_t> hex_digit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  return std::nullopt;
}

// The test is half-open, so end itself falls outside.
bool inside(std::int32_t v, std::int32_t begin, std::int32_t end) { return v >= begin && v < end; }

// Packs the bytes as 0x00RRGGBB, the order a 32-bit BI_RGB bitmap reads, which is the reverse of
// the COLORREF byte order.
std::uint32_t pixel_of(ColorRef c) {
  return (static_cast<std::uint32_t>(color_red(c)) << 16) | (static_cast<std::uint32_t>(color_green(c)) << 8) |
         color_blue(c);
}

}  // namespace

PickerHsv picker_hsv_from_colorref(ColorRef color, float previousHue) {
  const float r = static_cast<float>(color_red(color)) / 255.0f;
  const float g = static_cast<float>(color_green(color)) / 255.0f;
  const float b = static_cast<float>(color_blue(color)) / 255.0f;
  PickerHsv hsv;
  hsv.value = std::max({r, g, b});
  const float d = hsv.value - std::min({r, g, b});
  // Black has value 0 and gets saturation 0 instead of dividing by zero.
  hsv.saturation = hsv.value > 0.0f ? d / hsv.value : 0.0f;
  hsv.hue = previousHue;
  // Only a colour with some spread (d > 0) gets a new hue; a grey keeps previousHue.
  if (d > 0.0f) {
    float h = 0.0f;
    // Exact float equality is reliable here because value is one of r, g and b. For (255,128,0), r
    // is the max and d = 1, so h = 0.502 and hue = 0.502 / 6, about 0.084.
    if (hsv.value == r) {
      h = (g - b) / d;
    } else if (hsv.value == g) {
      h = (b - r) / d + 2.0f;
    } else {
      h = (r - g) / d + 4.0f;
    }
    // Adding 6 before fmod lifts the red sector's negative h, on the magenta side, into 0..6.
    hsv.hue = std::fmod(h + 6.0f, 6.0f) / 6.0f;
  }
  return hsv;
}

ColorRef colorref_from_hsv(const PickerHsv& hsv) {
  return make_colorref(hsv_channel(hsv, 5.0f), hsv_channel(hsv, 3.0f), hsv_channel(hsv, 1.0f));
}

std::wstring format_hex_color(ColorRef color) {
  constexpr wchar_t digits[] = L"0123456789ABCDEF";
  std::wstring text = L"#";
  // Red goes first in the text, although COLORREF keeps red in the low byte.
  for (const std::uint8_t byte : {color_red(color), color_green(color), color_blue(color)}) {
    text.push_back(digits[byte >> 4]);
    text.push_back(digits[byte & 0xF]);
  }
  return text;
}

std::optional<ColorRef> parse_hex_color(std::wstring_view text) {
  // Only one '#' is dropped and exactly six characters must remain, so "#FFF" and "##FFFFFF" both
  // fail.
  if (text.starts_with(L'#')) text.remove_prefix(1);
  if (text.size() != 6) return std::nullopt;
  std::uint32_t rgb = 0;
  for (const wchar_t c : text) {
    const auto digit = hex_digit(c);
    if (!digit) return std::nullopt;
    // The digits build up as 0xRRGGBB and are then split into bytes.
    rgb = (rgb << 4) | *digit;
  }
  return make_colorref(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                       static_cast<std::uint8_t>(rgb));
}

PickerDrag picker_drag_at(std::int32_t x, std::int32_t y) {
  // Rows outside the square's height hit nothing; inside them, x selects the square (20..227), the
  // strip (241..266) or nothing in the gap between.
  if (!inside(y, kPickerSquareTop, kPickerSquareTop + kPickerSquareSide)) return PickerDrag::None;
  if (inside(x, kPickerSquareLeft, kPickerSquareLeft + kPickerSquareSide)) return PickerDrag::Square;
  if (inside(x, kPickerStripLeft, kPickerStripRight)) return PickerDrag::HueStrip;
  return PickerDrag::None;
}

void drag_picker(PickerHsv& hsv, PickerDrag mode, std::int32_t x, std::int32_t y) {
  // y is measured from the square's top in both modes; points outside are clamped, so dragging
  // past an edge holds the limit.
  const float fy = static_cast<float>(y - kPickerSquareTop);
  if (mode == PickerDrag::HueStrip) {
    // The strip divides by 208 where the square divides by 207, so strip rows 0..207 give hues 0
    // to about 0.995.
    hsv.hue = std::clamp(fy / static_cast<float>(kPickerSquareSide), 0.0f, kMaxDraggedHue);
  } else if (mode == PickerDrag::Square) {
    const auto last = static_cast<float>(kPickerSquareLast);
    // Dividing by 207, the last pixel, lets the rightmost column reach saturation 1 and the bottom
    // row reach value 0.
    hsv.saturation = std::clamp(static_cast<float>(x - kPickerSquareLeft) / last, 0.0f, 1.0f);
    hsv.value = 1.0f - std::clamp(fy / last, 0.0f, 1.0f);
  }
}

// Row j has value 1 - j/207 and column i has saturation i/207, written top row first; the span's
// fixed extent guarantees 208 * 208 slots.
void render_picker_square(float hue, std::span<std::uint32_t, kPickerSquareSide * kPickerSquareSide> pixels) {
  const auto last = static_cast<float>(kPickerSquareLast);
  std::uint32_t* p = pixels.data();
  for (std::int32_t j = 0; j < kPickerSquareSide; ++j) {
    for (std::int32_t i = 0; i < kPickerSquareSide; ++i) {
      *p++ = pixel_of(colorref_from_hsv({hue, static_cast<float>(i) / last, 1.0f - static_cast<float>(j) / last}));
    }
  }
}

ColorRef hue_strip_color(std::int32_t row) {
  // row / 208 equals the hue drag_picker sets for the same row, so clicking a strip row selects
  // the hue shown there.
  return colorref_from_hsv({static_cast<float>(row) / static_cast<float>(kPickerSquareSide), 1.0f, 1.0f});
}

PickerMarkers picker_markers(const PickerHsv& hsv) {
  const auto last = static_cast<float>(kPickerSquareLast);
  // Truncates rather than rounds: saturation 0.5 gives 103 (from 103.5). The caller adds the
  // window offsets.
  return {static_cast<std::int32_t>(hsv.saturation * last), static_cast<std::int32_t>((1.0f - hsv.value) * last),
          static_cast<std::int32_t>(hsv.hue * last)};
}

}  // namespace orvel
