/*
 * Tests how a track title is laid out for each widget style. It checks the font and box sizes, the
 * plate drawn under a square cover or on a cassette, and the title bent along a disc's lower arc.
 * That bend is checked through its bounds, its fractions of the disc, the destination on screen
 * and the 2-unit slices it is drawn in. It also checks which font family the title uses. The
 * bent-title functions chain: metrics feed bounds, bounds feed fractions, fractions feed the
 * destination, and metrics with bounds feed each slice. The font chooser is driven through stub
 * lookups that count calls.
 */
#include "render/widget_title.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace orvel {
namespace {

constexpr float kTol = 1e-3f;

// A disc is drawn at a side held to 192..1536 and rounded up (500.2 becomes 501). Its font is
// 0.083 of the side, its height 0.14, its radius 0.386, and its width 2.05 radii. A square cover's
// width equals its size, with the font held to 9..18 and the row to 12..29. The cassette uses the
// monospace font.
TEST(TitleMetrics, FontAndBoxPerWidgetStyle) {
  struct Case {
    const char* name;
    WidgetStyle style;
    float size;
    TitleFont font;
    float fontSize, width, height, side, radius;
  };
  const Case cases[] = {
      {"disc of 100 is made at 192", WidgetStyle::VinylDisc, 100, TitleFont::Sans, 0.083f * 192, 2.05f * 74.112f,
       0.14f * 192, 192, 74.112f},
      {"disc of 2000 is made at 1536", WidgetStyle::VinylDisc, 2000, TitleFont::Sans, 0.083f * 1536,
       2.05f * 0.386f * 1536, 0.14f * 1536, 1536, 0.386f * 1536},
      {"disc side rounds up", WidgetStyle::VinylDisc, 500.2f, TitleFont::Sans, 0.083f * 501, 2.05f * 0.386f * 501,
       0.14f * 501, 501, 0.386f * 501},
      {"small square cover: font and row at their floors", WidgetStyle::SquareCover, 60, TitleFont::Sans, 9, 60, 12, 0,
       0},
      {"square cover of 100", WidgetStyle::SquareCover, 100, TitleFont::Sans, 9, 100, 18, 0, 0},
      {"large square cover: font and row at their ceilings", WidgetStyle::SquareCover, 300, TitleFont::Sans, 18, 300,
       29, 0, 0},
      {"cassette", WidgetStyle::Cassette, 100, TitleFont::Mono, 10.2f, 131, 14, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TitleMetrics m = title_metrics(c.style, c.size);
    EXPECT_EQ(m.font, c.font);
    EXPECT_NEAR(m.fontSize, c.fontSize, kTol);
    EXPECT_NEAR(m.layoutWidth, c.width, kTol);
    EXPECT_NEAR(m.layoutHeight, c.height, kTol);
    EXPECT_NEAR(m.squareSide, c.side, kTol);
    EXPECT_NEAR(m.radius, c.radius, kTol);
  }
}

// The plate is centred on the widget horizontally (500 ± 50). Its top is 300 + 50 + 0.045 x 100 =
// 354.5 and its bottom adds the 18 row height. Its corner radius is 0.19 of that height.
TEST(TitlePlate, UnderTheSquareCoverAndOnTheCassetteBody) {
  MediaWidgetLayout l;
  l.centerX = 500;
  l.centerY = 300;
  l.size = 100;
  const TitlePlate square = plan_title_plate(l, WidgetStyle::SquareCover, 100, 18);
  // Between the cover and the bar: a gap of 0.045 S (held to 3..14) under the cover.
  EXPECT_NEAR(square.rect.left, 450, kTol);
  EXPECT_NEAR(square.rect.top, 354.5f, kTol);
  EXPECT_NEAR(square.rect.right, 550, kTol);
  EXPECT_NEAR(square.rect.bottom, 372.5f, kTol);
  EXPECT_NEAR(square.radius, 0.19f * 18, kTol);
  EXPECT_EQ(square.plate, (ColorF{22 / 255.0f, 21 / 255.0f, 25 / 255.0f, 0.9f}));
  EXPECT_EQ(square.text, (ColorF{245 / 255.0f, 241 / 255.0f, 233 / 255.0f, 1.0f}));

  // 0.045 x 400 = 18 exceeds the gap's ceiling, so the top is 300 + 200 + 14.
  l.size = 400;  // the gap stops at 14
  EXPECT_NEAR(plan_title_plate(l, WidgetStyle::SquareCover, 400, 29).rect.top, 300 + 200 + 14, kTol);

  // The cassette plate is the given width 524 centred on x 500, with its top at 0.343 of the size
  // below the centre.
  const TitlePlate cassette = plan_title_plate(l, WidgetStyle::Cassette, 524, 56);
  EXPECT_NEAR(cassette.rect.left, 500 - 262, kTol);
  EXPECT_NEAR(cassette.rect.top, 300 + 0.343f * 400, kTol);
  EXPECT_NEAR(cassette.rect.bottom, 300 + 0.343f * 400 + 56, kTol);
  EXPECT_EQ(cassette.plate, (ColorF{233 / 255.0f, 223 / 255.0f, 200 / 255.0f, 1.0f}));
  EXPECT_EQ(cassette.text, (ColorF{36 / 255.0f, 32 / 255.0f, 27 / 255.0f, 1.0f}));
}

TEST(BentTitle, BoundsAroundTheLowerArc) {
  const TitleMetrics m = title_metrics(WidgetStyle::VinylDisc, 100);
  // phi is half the title's arc: half the width 2.05 r spans 1.025 r along the circle, which is
  // 1.025 radians. The margin is ceil(13.44 + 3) = 17.
  const float d = 192, r = 74.112f, phi = 1.025f, margin = std::ceil(0.14f * 192 / 2 + 3);  // 17
  const RectF b = bent_title_bounds(m);
  // Left and top round down and right and bottom round up, so the box only grows. floor(96 - a) +
  // ceil(96 + a) = 192, which keeps it symmetric.
  EXPECT_EQ(b.left, std::floor(d / 2 - r * std::sin(phi) - margin));
  EXPECT_EQ(b.top, std::floor(d / 2 + r * std::cos(phi) - margin));
  EXPECT_EQ(b.right, std::ceil(d / 2 + r * std::sin(phi) + margin));
  EXPECT_EQ(b.bottom, std::ceil(d / 2 + r + margin));
  // Symmetric about the vertical through the centre and below the label's centre line.
  EXPECT_EQ(b.left + b.right, d);
  EXPECT_GT(b.top, d / 2);

  const RectF f = bent_title_fractions(b, d);
  EXPECT_NEAR(f.left, b.left / d, 1e-6f);
  EXPECT_NEAR(f.bottom, b.bottom / d, 1e-6f);
  MediaWidgetLayout l;
  l.centerX = 500;
  l.centerY = 300;
  l.size = 100;
  // The widget box starts at centre - size / 2 (450, 250), and the fractions are scaled by the
  // size 100.
  const RectF dest = bent_title_destination(l, f);
  EXPECT_NEAR(dest.left, 450 + 100 * b.left / d, kTol);
  EXPECT_NEAR(dest.top, 250 + 100 * b.top / d, kTol);
  EXPECT_NEAR(dest.right, 450 + 100 * b.right / d, kTol);
  EXPECT_NEAR(dest.bottom, 250 + 100 * b.bottom / d, kTol);
}

// Slices are 2 units wide from the left, and the last one takes what is left. Each slice's middle
// is mapped to the angle theta = arc offset / r from straight down. x uses sin and y uses cos
// about the centre (96, 96), shifted into the bounds, and the slice is rotated by -theta in
// degrees.
TEST(BentTitle, SlicesFollowTheCircleTopTowardsTheCentre) {
  const TitleMetrics m = title_metrics(WidgetStyle::VinylDisc, 100);
  const RectF b = bent_title_bounds(m);
  const float width = m.layoutWidth, r = m.radius, half = 96;
  // Width 151.93 gives 76 slices, and the last is 1.93 wide.
  const int count = bent_title_slice_count(width);
  ASSERT_EQ(count, static_cast<int>(std::ceil(width / 2)));
  EXPECT_EQ(bent_title_slice_count(0.0f), 0);
  for (int i = 0; i < count; ++i) {
    const TitleSlice s = bent_title_slice(m, b, i);
    const float w = std::min(width - 2.0f * i, 2.0f);
    EXPECT_NEAR(s.sourceLeft, 2.0f * i, kTol);
    EXPECT_NEAR(s.sourceRight - s.sourceLeft, w, kTol);
    const float theta = (2.0f * i + w / 2 - width / 2) / r;
    EXPECT_NEAR(s.centre.x, half + r * std::sin(theta) - b.left, kTol);
    EXPECT_NEAR(s.centre.y, half + r * std::cos(theta) - b.top, kTol);
    EXPECT_NEAR(s.degrees, -theta * 57.29578f, 1e-2f);
    // Every slice's centre lies on the circle of radius R about the square's centre.
    EXPECT_NEAR(std::hypot(s.centre.x + b.left - half, s.centre.y + b.top - half), r, kTol);
  }
  // The text reads left to right along the bottom: the left end is tilted clockwise,
  // the right end counter-clockwise, and both ends stay inside the bitmap.
  EXPECT_GT(bent_title_slice(m, b, 0).degrees, 55.0f);
  // Slice 0 has theta = (1 - 75.96) / 74.112 = -1.01 rad, which is +58°. The last slice mirrors it
  // at about -58°.
  EXPECT_LT(bent_title_slice(m, b, count - 1).degrees, -55.0f);
  EXPECT_LT(bent_title_slice(m, b, 0).centre.x, bent_title_slice(m, b, count - 1).centre.x);
  EXPECT_GT(bent_title_slice(m, b, 0).centre.x, 0.0f);
  EXPECT_LT(bent_title_slice(m, b, count - 1).centre.x, b.right - b.left);
}

// Choice order: the entry's named family if present, then the first of its fallbacks in list order
// that is present, then the collection's first family from the callback, and an empty name when
// even that is empty.
TEST(TitleFont, TheNamedFamilyThenAFallbackThenTheFirstFamily) {
  struct Case {
    const char* name;
    TitleFont font;
    std::set<std::wstring> families;
    std::wstring first;
    std::wstring chosen;
  };
  const Case cases[] = {
      {"the named family when the system has it", TitleFont::Sans, {L"Segoe UI", L"Arial"}, L"Arial", L"Segoe UI"},
      {"the first fallback present", TitleFont::Sans, {L"DejaVu Sans", L"Arial"}, L"DejaVu Sans", L"Arial"},
      {"a fallback late in the list",
       TitleFont::Sans,
       {L"DejaVu Sans", L"DejaVu Serif"},
       L"DejaVu Serif",
       L"DejaVu Sans"},
      {"monospace for the cassette",
       TitleFont::Mono,
       {L"DejaVu Sans", L"DejaVu Sans Mono"},
       L"DejaVu Sans",
       L"DejaVu Sans Mono"},
      {"Consolas when present", TitleFont::Mono, {L"Consolas", L"Courier New"}, L"Courier New", L"Consolas"},
      {"no common family: the collection's first", TitleFont::Mono, {L"Gentium"}, L"Gentium", L"Gentium"},
      {"no family at all: no title", TitleFont::Sans, {}, L"", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Counts calls to the first-family callback, to show it runs lazily.
    int firstCalls = 0;
    const std::wstring chosen = choose_font_family(
        kTitleFonts[static_cast<std::size_t>(c.font)],
        [&](std::wstring_view family) { return c.families.count(std::wstring(family)) == 1; },
        [&] {
          ++firstCalls;
          return c.first;
        });
    EXPECT_EQ(chosen, c.chosen);
    // The collection is walked only when no family of the list is there.
    const bool listed = chosen == kTitleFonts[static_cast<std::size_t>(c.font)].named ||
                        std::find(kTitleFonts[static_cast<std::size_t>(c.font)].fallbacks.begin(),
                                  kTitleFonts[static_cast<std::size_t>(c.font)].fallbacks.end(),
                                  chosen) != kTitleFonts[static_cast<std::size_t>(c.font)].fallbacks.end();
    // The callback runs once only when neither the named family nor any fallback matched, and not
    // at all otherwise.
    EXPECT_EQ(firstCalls, listed ? 0 : 1);
  }
  // kTitleFonts is indexed by TitleFont's value, so Sans must be entry 0 and Mono entry 1.
  EXPECT_EQ(kTitleFonts[0].named, L"Segoe UI");
  EXPECT_EQ(kTitleFonts[1].named, L"Consolas");
}

}  // namespace
}  // namespace orvel
