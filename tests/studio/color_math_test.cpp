/*
 * Tests the studio's colour helpers: hex text parsing and formatting, conversion between ColorRef
 * and the picker's hue, saturation and value, hit-testing and dragging on the picker, marker
 * positions, and drawing of the square and the hue strip. A ColorRef keeps red in its low byte, so
 * #A0B0C0 is held as 0x00C0B0A0. Conversion to HSV takes a fallback hue that is returned for
 * colours without a hue of their own, such as greys. The layout tests use fixed pixels: the square
 * spans x 20 to 227 and y 39 to 246, and the hue strip spans x 241 to 266 over the same rows.
 */
#include "studio/color_math.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

namespace orvel {
namespace {

TEST(HexColor, ReadsSixDigitsWithAnOptionalNumberSign) {
  struct Case {
    const wchar_t* text;
    std::optional<ColorRef> color;
  };
  // Only exactly six ASCII hex digits in either case, with at most one leading '#', are accepted.
  // Three-digit shorthand, seven digits, blanks, a doubled sign, a non-ASCII digit, empty text and
  // a bare sign are all refused.
  const std::vector<Case> cases = {
      {L"#00ff00", 0x0000FF00},    {L"00FF00", 0x0000FF00},
      {L"00ff00", 0x0000FF00},     {L"#A0B0C0", 0x00C0B0A0},
      {L"#0080ff", 0x00FF8000},    {L"#000000", 0x00000000},
      {L"ffffff", 0x00FFFFFF},     {L"#0f0", std::nullopt},
      {L"00FF00F", std::nullopt},  {L"##00FF00", std::nullopt},
      {L"#00FF0G", std::nullopt},  {L"#00 F00", std::nullopt},
      {L" #00FF00", std::nullopt}, {L"#\xFF10\x30\x30\x30\x30\x30", std::nullopt},  // a full-width digit
      {L"", std::nullopt},         {L"#", std::nullopt},
  };
  // A failing row is identified by the numeric code of its first character.
  for (const Case& c : cases) EXPECT_EQ(parse_hex_color(c.text), c.color) << static_cast<int>(c.text[0]);
}

TEST(HexColor, WritesRedFirstInUpperCase) {
  // Formatting reverses the byte order: 0x00FF8000 holds red 0x00, green 0x80 and blue 0xFF, which
  // gives #0080FF.
  EXPECT_EQ(format_hex_color(0x00FF8000), L"#0080FF");
  EXPECT_EQ(format_hex_color(0x00C0B0A0), L"#A0B0C0");
  EXPECT_EQ(format_hex_color(0x000A0B0C), L"#0C0B0A");
  // Each of these values must survive formatting followed by parsing unchanged.
  for (const ColorRef c : {0x00000000u, 0x00FFFFFFu, 0x00123456u, 0x00FEDCBAu}) {
    EXPECT_EQ(parse_hex_color(format_hex_color(c)), c);
  }
}

TEST(Hsv, EveryColourOfAGridSurvivesARoundTrip) {
  int checked = 0;
  // Steps of 3 from 0 land exactly on 255 (3 × 85), so each channel takes 86 values including both
  // ends.
  for (int r = 0; r <= 255; r += 3) {
    for (int g = 0; g <= 255; g += 3) {
      for (int b = 0; b <= 255; b += 3) {
        const ColorRef c =
            make_colorref(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b));
        // The fallback hue of 0.5 matters only for greys; whatever hue comes back must lie in [0,
        // 1) and convert back to exactly the same colour.
        const PickerHsv hsv = picker_hsv_from_colorref(c, 0.5f);
        ASSERT_GE(hsv.hue, 0.0f);
        ASSERT_LT(hsv.hue, 1.0f);
        ASSERT_EQ(colorref_from_hsv(hsv), c) << r << " " << g << " " << b;
        ++checked;
      }
    }
  }
  // 86 × 86 × 86 = 636,056 colours; the count shows that no part of the grid was skipped.
  EXPECT_EQ(checked, 86 * 86 * 86);
}

TEST(Hsv, PrimaryHuesAndGreys) {
  struct Case {
    ColorRef color;
    float hue, saturation, value;
  };
  for (const Case& c :
       {Case{make_colorref(255, 0, 0), 0.0f, 1.0f, 1.0f}, Case{make_colorref(0, 255, 0), 1.0f / 3, 1.0f, 1.0f},
        Case{make_colorref(0, 0, 255), 2.0f / 3, 1.0f, 1.0f}, Case{make_colorref(255, 0, 128), 0.9163f, 1.0f, 1.0f},
        Case{make_colorref(0, 0, 0), 0.25f, 0.0f, 0.0f},
        Case{make_colorref(128, 128, 128), 0.25f, 0.0f, 128.0f / 255}}) {
    // Hue is a fraction of the circle: red 0, green 1/3, blue 2/3. For (255, 0, 128), (0 − 128) /
    // 255 / 6 wraps to 1 − 0.0837 ≈ 0.9163. Black and grey have no hue, so the fallback 0.25 comes
    // back unchanged.
    const PickerHsv hsv = picker_hsv_from_colorref(c.color, 0.25f);
    EXPECT_NEAR(hsv.hue, c.hue, 1e-4f) << c.color;
    EXPECT_NEAR(hsv.saturation, c.saturation, 1e-6f) << c.color;
    // Value is the largest channel over 255, so the grey at 128 gives 128/255.
    EXPECT_NEAR(hsv.value, c.value, 1e-6f) << c.color;
  }
}

TEST(ColorPicker, PressesStartTheRightDrag) {
  struct Case {
    std::int32_t x, y;
    PickerDrag drag;
  };
  for (const Case& c :
       {Case{20, 39, PickerDrag::Square}, Case{227, 246, PickerDrag::Square}, Case{228, 100, PickerDrag::None},
        Case{19, 100, PickerDrag::None}, Case{100, 247, PickerDrag::None}, Case{100, 38, PickerDrag::None},
        Case{241, 39, PickerDrag::HueStrip}, Case{266, 246, PickerDrag::HueStrip}, Case{267, 100, PickerDrag::None},
        Case{240, 100, PickerDrag::None}}) {
    EXPECT_EQ(picker_drag_at(c.x, c.y), c.drag) << c.x << "," << c.y;
  }
}

TEST(ColorPicker, DraggingSetsHueOrSaturationAndValue) {
  PickerHsv hsv = picker_hsv_from_colorref(make_colorref(0, 0, 255), 0.0f);
  // A press far below the strip is clamped to its bottom, where the hue stops at 0.999 instead of
  // wrapping to 1.0, so the colour stays red with only a trace of blue.
  drag_picker(hsv, PickerDrag::HueStrip, 250, 2000);  // far below the strip
  EXPECT_FLOAT_EQ(hsv.hue, 0.999f);
  const ColorRef bottom = colorref_from_hsv(hsv);
  EXPECT_EQ(color_red(bottom), 255) << "the bottom of the strip stays red";
  EXPECT_LT(color_blue(bottom), 10);
  EXPECT_EQ(color_green(bottom), 0);

  // y 39 + 104 is halfway down the 208 rows that start at y 39, which gives hue 0.5 (cyan).
  drag_picker(hsv, PickerDrag::HueStrip, 250, 39 + 104);
  EXPECT_FLOAT_EQ(hsv.hue, 0.5f);
  // In the square, x sets saturation from 0 at the left to 1 at the right, and y sets value from 1
  // at the top to 0 at the bottom. Points outside are clamped, so x −50 gives white and y 500
  // gives black.
  drag_picker(hsv, PickerDrag::Square, 20 + 207, 39);
  EXPECT_EQ(colorref_from_hsv(hsv), make_colorref(0, 255, 255)) << "top right: full colour";
  drag_picker(hsv, PickerDrag::Square, -50, 39);
  EXPECT_EQ(colorref_from_hsv(hsv), make_colorref(255, 255, 255)) << "left: white";
  drag_picker(hsv, PickerDrag::Square, 100, 500);
  EXPECT_EQ(colorref_from_hsv(hsv), 0u) << "bottom: black";
  const PickerHsv before = hsv;
  // Dragging with PickerDrag::None must leave both the colour and the stored hue as they were.
  drag_picker(hsv, PickerDrag::None, 100, 100);
  EXPECT_EQ(colorref_from_hsv(hsv), colorref_from_hsv(before));
  EXPECT_EQ(hsv.hue, before.hue);
}

TEST(ColorPicker, TypingAGreyKeepsTheHueMarker) {
  PickerHsv hsv = picker_hsv_from_colorref(make_colorref(0, 128, 255), 0.0f);
  const PickerMarkers coloured = picker_markers(hsv);
  // Passing the current hue as the fallback keeps the hue marker where it was when a grey is typed
  // in.
  hsv = picker_hsv_from_colorref(*parse_hex_color(L"#808080"), hsv.hue);
  EXPECT_EQ(picker_markers(hsv).hueY, coloured.hueY);
  // circleX is 0 for zero saturation, so it counts from the square's left edge rather than from
  // the window's.
  EXPECT_EQ(picker_markers(hsv).circleX, 0) << "no saturation";
}

TEST(ColorPicker, TheSquareRunsFromWhiteToTheHueAndDownToBlack) {
  std::vector<std::uint32_t> pixels(208 * 208);
  // The span's fixed extent of 208 × 208 matches the square's size in pixels.
  render_picker_square(2.0f / 3, std::span<std::uint32_t, 208 * 208>(pixels.data(), pixels.size()));
  EXPECT_EQ(pixels[0], 0x00FFFFFFu);
  EXPECT_EQ(pixels[207], 0x000000FFu) << "top right is pure blue, as 0x00RRGGBB";
  // Row 207 is the last of the 208 rows and starts at index 207 × 208; at value 0 every saturation
  // gives black.
  for (std::size_t i = 207 * 208; i < pixels.size(); ++i) ASSERT_EQ(pixels[i], 0u) << "the bottom row is black";
  // The strip starts at red and reaches cyan at row 104, half of its 208 rows.
  EXPECT_EQ(hue_strip_color(0), make_colorref(255, 0, 0));
  EXPECT_EQ(hue_strip_color(104), make_colorref(0, 255, 255));
}

}  // namespace
}  // namespace orvel
