/*
 * Unit tests for the pieces a neon-bars frame is built from. bar_sprite_size and
 * bar_sprite_is_current decide the size of a pre-shaded bar sprite and when to rebuild it, and
 * shade_bar_sprite fills its pixels. bar_level and bar_band map the 32 band levels onto bar slots.
 * bar_geometry and plan_bar_slot turn a slot's level into draws that copy rows of the sprite into
 * the bar area. Canvas geometry uses 9.6 units per percent across and 5.4 per percent down, and
 * the default area runs from 3 to 97 percent across and from 21 to 83 percent down.
 */
#include "render/neon_bars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/render/color_checks.h"

namespace orvel {
namespace {

using test::expect_color;
using test::rgb8;

// Start and end colours passed to shade_bar_sprite: the bottom and top of the gradient.
const ColorF kCyanA = rgb8(0x11, 0x43, 0xC5);
const ColorF kCyanB = rgb8(0x24, 0xFF, 0xD8);

struct Argb {
  int a, r, g, b;
};
// Splits a packed 32-bit pixel into alpha in the top byte, then red, green and blue.
Argb unpack(std::uint32_t p) { return Argb{int(p >> 24), int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)}; }

TEST(BarSprite, SizeFollowsTheSlotAndSegmentPitch) {
  struct Case {
    const char* name;
    float w, h;
    std::uint32_t count, segments, direction;
    BarSpriteSize size;
  };
  // Slot width is the area width divided by the count, rounded up: 1920 * 0.94 / 32 = 56.4 gives
  // 57. Segment height is the area height divided by the segments, rounded up: 1080 * 0.62 / 24 =
  // 27.9 gives 28 rows, and 28 * 24 = 672. The last case: 20000 * 0.62 / 48 = 258 rows would pass
  // 8192 in total, so each segment is held at 8192 / 48 = 170.
  const Case cases[] = {
      {"defaults at 1080p: pitch 56.4, segment 27.9", 1920, 1080, 32, 24, 0, {57, 672}},
      {"defaults at 540p: pitch 28.2, segment 13.95", 960, 540, 32, 24, 0, {29, 336}},
      {"a slot under 12 px still gets 12", 960, 540, 96, 24, 0, {12, 336}},
      {"segments under 8 px still get 8", 960, 540, 32, 48, 0, {29, 384}},
      {"mirrored halves the area: segment 6.975, held at 8", 960, 540, 32, 24, 2, {29, 192}},
      {"mirrored at 1080p: segment 13.95", 1920, 1080, 32, 24, 2, {57, 336}},
      {"slots wider than 1024 are held at 1024", 8000, 540, 4, 24, 0, {1024, 336}},
      {"one segment: the whole area", 960, 10000, 32, 1, 0, {29, 6200}},
      {"at most 8192 rows", 960, 20000, 32, 1, 0, {29, 8192}},
      {"at most 8192 / segments rows per segment", 960, 20000, 32, 48, 0, {29, 170 * 48}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BarSettings bars;
    bars.BarCount = c.count;
    bars.BarSegments = c.segments;
    bars.BarDirection = c.direction;
    // Only the count, segments and direction vary; every other field keeps its default.
    EXPECT_EQ(bar_sprite_size(bars, c.w, c.h), c.size);
  }
}

TEST(BarSprite, CacheKeepsTheSpriteUntilItsLookOrSizeChanges) {
  const BarSettings stored;
  const BarSpriteSize size{29, 336};
  EXPECT_TRUE(bar_sprite_is_current(size, stored, size, stored));
  EXPECT_FALSE(bar_sprite_is_current(size, stored, BarSpriteSize{30, 336}, stored));
  EXPECT_FALSE(bar_sprite_is_current(size, stored, BarSpriteSize{29, 360}, stored));
  // Pointers to the fields that are baked into the sprite's pixels; a change to any of them must
  // force a rebuild.
  const std::pair<const char*, std::uint32_t BarSettings::*> look[] = {{"segments", &BarSettings::BarSegments},
                                                                       {"width", &BarSettings::BarWidth},
                                                                       {"fill", &BarSettings::SegmentFill},
                                                                       {"glow", &BarSettings::BarGlow}};
  for (const auto& [name, field] : look) {
    BarSettings changed = stored;
    // A step of one is enough to make the stored and new settings differ.
    changed.*field += 1;
    EXPECT_FALSE(bar_sprite_is_current(size, stored, size, changed)) << name;
  }
  // Placement and levels are applied per frame, not baked into the sprite.
  BarSettings moved = stored;
  moved.BarLeft = 10;
  moved.BarCount = 31;
  moved.IdleHeight = 20;
  moved.ReverseOrder = 1;
  EXPECT_TRUE(bar_sprite_is_current(size, stored, size, moved));
}

// The sprite of the defaults at 1080p: 57 x 672, segments of 28 rows.
std::vector<std::uint32_t> default_sprite(BarSettings bars = {}, BarSpriteSize size = {57, 672}) {
  // One packed pixel per sprite cell, width by height, which shade_bar_sprite fills in place.
  std::vector<std::uint32_t> pixels(size.width * size.height);
  shade_bar_sprite(bars, size, kCyanA, kCyanB, PaletteKey{}, pixels);
  return pixels;
}

TEST(BarSprite, SegmentCentresCarryTheGradientSlightlyShaded) {
  const std::vector<std::uint32_t> sprite = default_sprite();
  // Centre column (across = 0.5) and centre row of a segment: fully lit, no
  // highlight, darkened by 0.17 * 0.25 towards the shade colour (5, 8, 14).
  const auto expected = [](const ColorF& c0) {
    const ColorF shade = rgb8(5, 8, 14);
    const float t = 0.17f * 0.25f;
    // Rounds each channel to 8 bits as floor(x + 0.5), the same rounding used in the sprite's
    // pixels.
    return Argb{255, int(std::floor(255 * (c0.r + t * (shade.r - c0.r)) + 0.5f)),
                int(std::floor(255 * (c0.g + t * (shade.g - c0.g)) + 0.5f)),
                int(std::floor(255 * (c0.b + t * (shade.b - c0.b)) + 0.5f))};
  };
  struct Case {
    const char* name;
    int row;
    ColorF c0;
  };
  // With 28 rows per segment, row 13 is the centre row of segment 0 at the top, and 23 * 28 + 13 =
  // 657 is the centre row of the bottom segment.
  const Case cases[] = {
      {"top segment is the gradient's end", 13, kCyanB},
      {"bottom segment is the gradient's start", 23 * 28 + 13, kCyanA},
      // Segment 12 of 24: v = 12/23, p = 47.8 percent.
      {"a middle segment", 12 * 28 + 13,
       ColorF{kCyanA.r + 0.47826f * (kCyanB.r - kCyanA.r), kCyanA.g + 0.47826f * (kCyanB.g - kCyanA.g),
              kCyanA.b + 0.47826f * (kCyanB.b - kCyanA.b), 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Column 28 is the centre of the 57-pixel-wide sprite.
    const Argb got = unpack(sprite[c.row * 57 + 28]);
    const Argb want = expected(c.c0);
    EXPECT_EQ(got.a, 255);
    EXPECT_NEAR(got.r, want.r, 1);
    EXPECT_NEAR(got.g, want.g, 1);
    EXPECT_NEAR(got.b, want.b, 1);
  }
}

TEST(BarSprite, GlowSurroundsTheLitBlocksAndHighlightsTheirUpperEdge) {
  const std::vector<std::uint32_t> sprite = default_sprite();
  // Row 0 lies in the gap above the first block: 5.1 rows outside the lit half
  // height 8.4, glow 0.144 / (1 + (5.1 / 4.48)^2).
  EXPECT_EQ(unpack(sprite[28]).a, int(std::floor(255 * 0.144f / (1 + std::pow(5.1f / 4.48f, 2.0f)) + 0.5f)));
  // Column 0 lies 9.475 px beside the lit half width 18.525, on a segment's centre row.
  EXPECT_EQ(unpack(sprite[13 * 57]).a, int(std::floor(255 * 0.144f / (1 + std::pow(9.475f / 4.845f, 2.0f)) + 0.5f)));
  // The first lit row of a block is lighter than the block's centre.
  const Argb edge = unpack(sprite[6 * 57 + 28]);
  const Argb centre = unpack(sprite[13 * 57 + 28]);
  EXPECT_EQ(edge.a, 255);
  EXPECT_GT(edge.r + edge.g + edge.b, centre.r + centre.g + centre.b + 10);
  // The right side darkens.
  EXPECT_LT(unpack(sprite[13 * 57 + 45]).r, centre.r);

  BarSettings noGlow;
  noGlow.BarGlow = 0;
  const std::vector<std::uint32_t> dark = default_sprite(noGlow);
  // Without glow, the gap above a block and the column beside it are fully transparent.
  EXPECT_EQ(dark[28], 0u);
  EXPECT_EQ(dark[13 * 57], 0u);
}

TEST(BarSprite, OneSegmentIsAContinuousBarWithoutHighlight) {
  BarSettings bars;
  bars.BarSegments = 1;
  const BarSpriteSize size{29, 300};
  const std::vector<std::uint32_t> sprite = default_sprite(bars, size);
  // Sampled at column 14, the centre of the 29-pixel-wide sprite, in the top row and the bottom
  // row.
  const Argb top = unpack(sprite[14]);
  const Argb bottom = unpack(sprite[299 * 29 + 14]);
  EXPECT_EQ(top.a, 255);
  EXPECT_EQ(bottom.a, 255);
  EXPECT_GT(top.g, 230);    // towards 0x24FFD8
  EXPECT_LT(bottom.g, 75);  // towards 0x1143C5
  // Smooth: neighbouring rows differ by at most one step of the gradient.
  for (std::uint32_t y = 1; y < size.height; ++y) {
    // Green varies most between the two colours, so it is the channel that would show a step.
    EXPECT_LE(std::abs(unpack(sprite[y * 29 + 14]).g - unpack(sprite[(y - 1) * 29 + 14]).g), 1) << y;
  }
}

TEST(BarLevels, BandsPerSlot) {
  BandLevels levels{};
  // Band i holds i / 100, so each result shows which band it came from.
  for (std::size_t i = 0; i < kBandCount; ++i) levels[i] = static_cast<float>(i) / 100.0f;
  // With 32 bars, each slot reads its own band.
  for (std::uint32_t j = 0; j < 32; ++j) EXPECT_FLOAT_EQ(bar_level(levels, 32, j), levels[j]);
  // Four bars take the loudest of eight bands each.
  BandLevels peaks{};
  peaks[3] = 0.9f;
  peaks[12] = 0.4f;
  EXPECT_FLOAT_EQ(bar_level(peaks, 4, 0), 0.9f);
  EXPECT_FLOAT_EQ(bar_level(peaks, 4, 1), 0.4f);
  EXPECT_FLOAT_EQ(bar_level(peaks, 4, 2), 0.0f);
  // Levels rise with the band, so the loudest of the last group of eight is band 31.
  EXPECT_FLOAT_EQ(bar_level(levels, 4, 3), levels[31]);
  // Five bars: bands 0-5, 6-11, 12-18, 19-24, 25-31, no overlap and none left out.
  EXPECT_FLOAT_EQ(bar_level(levels, 5, 0), levels[5]);
  EXPECT_FLOAT_EQ(bar_level(levels, 5, 1), levels[11]);
  EXPECT_FLOAT_EQ(bar_level(levels, 5, 2), levels[18]);
  BandLevels six{};
  six[6] = 1.0f;
  // Band 6 belongs to the second group alone, so the first slot stays at zero.
  EXPECT_FLOAT_EQ(bar_level(six, 5, 0), 0.0f);
  EXPECT_FLOAT_EQ(bar_level(six, 5, 1), 1.0f);
  // 96 bars interpolate; the ends are bands 0 and 31 exactly.
  EXPECT_FLOAT_EQ(bar_level(levels, 96, 0), levels[0]);
  EXPECT_FLOAT_EQ(bar_level(levels, 96, 95), levels[31]);
  // Slot 48 sits at band position 31 * 48 / 95 = 15.66, so it reads 0.1566 between bands 15 and
  // 16.
  EXPECT_NEAR(bar_level(levels, 96, 48), (31.0f * 48 / 95) / 100.0f, 1e-6f);
}

TEST(BarLevels, ReverseOrderMovesTheTrebleLeft) {
  BarSettings bars;
  EXPECT_EQ(bar_band(bars, 0), 0u);
  bars.ReverseOrder = 1;
  EXPECT_EQ(bar_band(bars, 0), 31u);
  EXPECT_EQ(bar_band(bars, 31), 0u);
  bars.BarCount = 96;
  // The result counts slots: with 96 bars, slot 0 reversed is slot 95.
  EXPECT_EQ(bar_band(bars, 0), 95u);
}

TEST(BarDraws, SilenceFadesInTheIdleSegment) {
  const BarGeometry g = bar_geometry(BarSettings{}, BarSpriteSize{57, 672});
  // The default baseline is the area's bottom edge: 83 percent of 540 = 448.2.
  EXPECT_FLOAT_EQ(g.baseline, 83 * 5.4f);
  EXPECT_FLOAT_EQ(g.left, 3 * 9.6f);
  // The area is 94 percent wide, split into 32 slots: 28.2.
  EXPECT_FLOAT_EQ(g.pitch, 9.6f * 94 / 32);
  EXPECT_EQ(g.passCount, 1u);
  EXPECT_FALSE(g.mirrored[0]);
  // lit = 24 * 0.04 = 0.96: no whole segment, the first one at 0.45 * 0.96.
  const BarSlotDraws d = plan_bar_slot(g, 2, 0.0f);
  ASSERT_EQ(d.count, 1u);
  EXPECT_NEAR(d.items[0].opacity, 0.432f, 1e-5f);
  // The idle draw copies the sprite's bottom segment, its last 28 rows.
  EXPECT_FLOAT_EQ(d.items[0].sourceTop, 672 - 28);
  EXPECT_FLOAT_EQ(d.items[0].sourceBottom, 672);
  // The area's 62 percent of 540, split into 24 segments: 13.95.
  const float segment = (83 - 21) * 5.4f / 24;
  EXPECT_NEAR(d.items[0].dest.top, 83 * 5.4f - segment, 1e-3f);
  EXPECT_FLOAT_EQ(d.items[0].dest.bottom, 83 * 5.4f);
  // Slot 2 begins two pitches in from the left edge: 28.8 + 56.4 = 85.2.
  EXPECT_FLOAT_EQ(d.items[0].dest.left, 3 * 9.6f + 2 * g.pitch);
  EXPECT_FLOAT_EQ(d.items[0].dest.right, 3 * 9.6f + 3 * g.pitch);
}

TEST(BarDraws, LevelsLightWholeSegmentsAndFadeTheNext) {
  const BarGeometry g = bar_geometry(BarSettings{}, BarSpriteSize{57, 672});
  const float segment = (83 - 21) * 5.4f / 24;
  // Level 1: every segment, full opacity, sprite rows 0..672 onto the whole area.
  const BarSlotDraws full = plan_bar_slot(g, 0, 1.0f);
  ASSERT_EQ(full.count, 1u);
  // Exactly 1, not approximately, because the whole bar is drawn as one fully opaque item.
  EXPECT_EQ(full.items[0].opacity, 1.0f);
  EXPECT_NEAR(full.items[0].sourceTop, 0.0f, 1e-3f);
  EXPECT_NEAR(full.items[0].dest.top, 21 * 5.4f, 1e-3f);
  // Level 0.5: lit = 24 * lerp(0.04, 1, 0.5) = 12.48; one sixth or more is full opacity.
  const BarSlotDraws half = plan_bar_slot(g, 0, 0.5f);
  ASSERT_EQ(half.count, 2u);
  EXPECT_EQ(half.items[0].opacity, 1.0f);
  // The first item covers the 12 whole segments, sprite rows 336..672.
  EXPECT_FLOAT_EQ(half.items[0].sourceTop, 672 - 12 * 28);
  EXPECT_NEAR(half.items[0].dest.top, 83 * 5.4f - 12 * segment, 1e-3f);
  // The second item is segment 13 alone, at the fractional part of 12.48 as its opacity.
  EXPECT_NEAR(half.items[1].opacity, 0.48f, 1e-4f);
  EXPECT_FLOAT_EQ(half.items[1].sourceTop, 672 - 13 * 28);
  EXPECT_FLOAT_EQ(half.items[1].sourceBottom, 672 - 12 * 28);
  // Quiet levels fade the whole bar: 0.45 + 0.55 * 6 * 0.05.
  EXPECT_NEAR(plan_bar_slot(g, 0, 0.05f).items[0].opacity, 0.615f, 1e-5f);
}

TEST(BarDraws, OneSegmentDrawsTheLitFractionOfTheWholeBar) {
  BarSettings bars;
  bars.BarSegments = 1;
  const BarGeometry g = bar_geometry(bars, BarSpriteSize{29, 300});
  // lit = lerp(0.04, 1, 0.5) = 0.52 of the bar. That is 156 of the 300 sprite rows, and 0.52 of
  // the 334.8-unit area, drawn up from the baseline.
  const BarSlotDraws d = plan_bar_slot(g, 0, 0.5f);
  ASSERT_EQ(d.count, 1u);
  EXPECT_NEAR(d.items[0].sourceTop, 300 - 0.52f * 300, 1e-3f);
  EXPECT_NEAR(d.items[0].dest.top, 83 * 5.4f - 0.52f * (62 * 5.4f), 1e-3f);
  // With IdleHeight 0, silence lights nothing, so no draw item is planned.
  bars.IdleHeight = 0;
  EXPECT_EQ(plan_bar_slot(bar_geometry(bars, BarSpriteSize{29, 300}), 0, 0.0f).count, 0u);
}

TEST(BarDraws, DirectionsSetBaselineAndPasses) {
  BarSettings bars;
  bars.BarDirection = 1;
  // Direction 1 grows down from the area's top edge, so its one pass is drawn mirrored.
  const BarGeometry down = bar_geometry(bars, BarSpriteSize{29, 336});
  EXPECT_FLOAT_EQ(down.baseline, 21 * 5.4f);
  EXPECT_EQ(down.passCount, 1u);
  EXPECT_TRUE(down.mirrored[0]);

  bars.BarDirection = 2;
  // Direction 2 grows both ways from the middle: the first pass goes up unmirrored and the second
  // goes down mirrored.
  const BarGeometry both = bar_geometry(bars, BarSpriteSize{29, 168});
  EXPECT_FLOAT_EQ(both.baseline, (21 + 83) * 5.4f / 2);
  EXPECT_EQ(both.passCount, 2u);
  EXPECT_FALSE(both.mirrored[0]);
  EXPECT_TRUE(both.mirrored[1]);
  // Each half gets 31 percent of the height, so a segment is 6.975 units.
  EXPECT_NEAR(both.segment, 31 * 5.4f / 24, 1e-4f);
}

TEST(BarAreaOverlay, OutlineAndHandlesAtTheEdgeMidpoints) {
  // Only the default placement is used; the overlay depends on the area's edges.
  const BarAreaOverlay o = bar_area_overlay(BarSettings{});
  EXPECT_EQ(o.area, (RectF{3 * 9.6f, 21 * 5.4f, 97 * 9.6f, 83 * 5.4f}));
  const float midX = 50 * 9.6f, midY = 52 * 5.4f;
  // Handles are 10 by 10 squares centred on the edge midpoints, in the order left, right, top,
  // bottom: x = 28.8 or 931.2, y = 280.8.
  EXPECT_EQ(o.handles[0], (RectF{3 * 9.6f - 5, midY - 5, 3 * 9.6f + 5, midY + 5}));
  EXPECT_EQ(o.handles[1], (RectF{97 * 9.6f - 5, midY - 5, 97 * 9.6f + 5, midY + 5}));
  EXPECT_NEAR(o.handles[2].left, midX - 5, 1e-3f);
  EXPECT_FLOAT_EQ(o.handles[2].top, 21 * 5.4f - 5);
  EXPECT_FLOAT_EQ(o.handles[3].bottom, 83 * 5.4f + 5);
}

}  // namespace
}  // namespace orvel
