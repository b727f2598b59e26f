// The colour picker's arithmetic: COLORREF to hue, saturation and value and back, the
// "#RRGGBB" text of the hex edit, and where the picker's square and hue strip put a
// colour. Colours are COLORREF values (red in the low byte); the text shows red first.
//
// The picker (pick_color) keeps a PickerHsv: set_from_colorref is
// picker_hsv_from_colorref(c, hsv.hue); its swatch, hex text (format_hex_color) and
// accepted result are colorref_from_hsv; EN_CHANGE and "Use color" read the edit (at
// most 8 characters) with parse_hex_color; WM_LBUTTONDOWN takes picker_drag_at and
// WM_MOUSEMOVE drag_picker; WM_PAINT renders render_picker_square when the hue changed,
// hue_strip_color for each strip row and picker_markers.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "settings/settings_record.h"

namespace orvel {

struct PickerHsv {
  float hue = 0.0f;  // fraction of the circle, 0 <= hue < 1
  float saturation = 0.0f;
  float value = 0.0f;
};

// A grey (all three bytes equal) has no hue of its own and keeps previousHue, so the
// picker's hue marker does not jump.
[[nodiscard]] PickerHsv picker_hsv_from_colorref(ColorRef color, float previousHue);

[[nodiscard]] ColorRef colorref_from_hsv(const PickerHsv& hsv);

// "#RRGGBB" in upper-case hex.
[[nodiscard]] std::wstring format_hex_color(ColorRef color);

// "#RRGGBB" or "RRGGBB", hex digits in either case; nothing for any other text.
[[nodiscard]] std::optional<ColorRef> parse_hex_color(std::wstring_view text);

// Picker layout in pixels (not scaled by DPI); hit rectangles are right/bottom exclusive.
inline constexpr std::int32_t kPickerSquareLeft = 20;
inline constexpr std::int32_t kPickerSquareTop = 39;
inline constexpr std::int32_t kPickerSquareSide = 208;
inline constexpr std::int32_t kPickerStripLeft = 241;
inline constexpr std::int32_t kPickerStripRight = 267;

enum class PickerDrag : std::int32_t { None = 0, Square = 1, HueStrip = 2 };

[[nodiscard]] PickerDrag picker_drag_at(std::int32_t x, std::int32_t y);

// Mode Square sets saturation and value from the point, HueStrip the hue (at most
// 0.999, so the strip's bottom stays red); None changes nothing.
void drag_picker(PickerHsv& hsv, PickerDrag mode, std::int32_t x, std::int32_t y);

// The 208 x 208 saturation/value square for the hue, rows top down, 0x00RRGGBB pixels.
void render_picker_square(float hue, std::span<std::uint32_t, kPickerSquareSide * kPickerSquareSide> pixels);

// The fully saturated, full-value colour of strip row 0..207.
[[nodiscard]] ColorRef hue_strip_color(std::int32_t row);

struct PickerMarkers {
  std::int32_t circleX = 0;  // Ellipse(circleX + 15, circleY + 34, circleX + 26, circleY + 45)
  std::int32_t circleY = 0;
  std::int32_t hueY = 0;  // Rectangle(239, hueY + 37, 269, hueY + 42)
};

[[nodiscard]] PickerMarkers picker_markers(const PickerHsv& hsv);

}  // namespace orvel
