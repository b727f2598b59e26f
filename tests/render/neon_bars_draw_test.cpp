/*
 * Checks the neon-bars scene end to end by drawing it onto a fresh Stage and sampling single
 * pixels of the resulting canvas. Positions are worked out in canvas units for a 960x540 target:
 * slot centres across, and centres of the top and bottom segments down. Targets of other sizes
 * scale those positions by their ratio to 960x540. Expected colours come from a gradient end
 * colour, darkened as a block centre is, then composited with over() onto black at the opacity the
 * level implies. rows_untouched confirms that bands outside the lit blocks stay black.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "tests/render/scene_fixture.h"

namespace orvel::test {
namespace {

// Background every expected colour is composited onto; tolerance 0 against it means the pixel was
// not touched at all.
const Bgra kBlack{0, 0, 0, 255};
// The colour block centres are pulled towards, as block_centre shows.
const ColorF kShade = rgb8(5, 8, 14);
// Start colour of the default preset: the colour of the bottom segment, and so of the idle block.
const ColorF kCyanA = rgb_hex(0x1143C5);
// End colour of the default preset: the colour of the top segment, which only a full bar reaches.
const ColorF kCyanB = rgb_hex(0x24FFD8);

// The centre of a lit block: across = 0.5 darkens it by 0.17 * 0.25 towards the shade.
ColorF block_centre(const ColorF& c0) { return mix(c0, kShade, 0.17f * 0.25f); }

// Default bar area in canvas units: slots from x = 28.8, 28.2 wide; area 113.4..448.2
// with 24 segments of 13.95.
float slot_centre_x(int slot, float pitch = 28.2f) { return 28.8f + (static_cast<float>(slot) + 0.5f) * pitch; }
// Centre of the topmost segment: 113.4 + 6.975 = 120.375.
constexpr float kTopBlockY = 113.4f + 13.95f / 2;
// Centre of the bottom segment, where the idle block sits: 448.2 - 6.975 = 441.225.
constexpr float kIdleBlockY = 448.2f - 13.95f / 2;

// Truncates to a whole pixel, so slot 0 at x = 28.8 + 14.1 = 42.9 is read from column 42.
Bgra at(const WicCanvas& c, float x, float y) { return c.at(static_cast<int>(x), static_cast<int>(y)); }

TEST(NeonBars, SilenceLightsOnlyTheIdleSegmentsAtTheBase) {
  Stage stage;
  ASSERT_NO_FATAL_FAILURE(draw_on_new_stage(stage, 960, 540, SceneInputs{}, "silence"));
  // lit = 24 x 0.04 = 0.96: the first segment at opacity 0.45 x 0.96.
  const Bgra idle = over(kBlack, block_centre(kCyanA), 0.432f);
  // The default draws 32 slots, and each must show the same faded idle block.
  for (int slot = 0; slot < 32; ++slot) {
    EXPECT_TRUE(close_to(at(stage.canvas, slot_centre_x(slot), kIdleBlockY), idle, 4)) << "slot " << slot;
  }
  // The idle block spans about 434.25..448.2, so every row above 432 must stay black.
  EXPECT_TRUE(rows_untouched(stage.canvas, 0, 432, kBlack));
  // Rows from 450 down lie below the area's bottom edge at 448.2.
  EXPECT_TRUE(rows_untouched(stage.canvas, 450, 540, kBlack));
}

TEST(NeonBars, FullLevelsLightTheTopSegmentAndNothingAboveTheArea) {
  Stage stage;
  SceneInputs in;
  in.levels.fill(1.0f);
  ASSERT_NO_FATAL_FAILURE(draw_on_new_stage(stage, 960, 540, in, "full"));
  EXPECT_TRUE(close_to(at(stage.canvas, slot_centre_x(0), kTopBlockY), over(kBlack, block_centre(kCyanB), 1.0f), 4));
  EXPECT_TRUE(close_to(at(stage.canvas, slot_centre_x(0), kIdleBlockY), over(kBlack, block_centre(kCyanA), 1.0f), 4));
  EXPECT_TRUE(close_to(at(stage.canvas, slot_centre_x(31), kTopBlockY), over(kBlack, block_centre(kCyanB), 1.0f), 4));
  // The area's top edge is at 113.4, so rows above 111 must stay black even when every bar is
  // full.
  EXPECT_TRUE(rows_untouched(stage.canvas, 0, 111, kBlack));
}

TEST(NeonBars, ReverseOrderMovesBandZeroToTheOtherSide) {
  for (const std::uint8_t reverse : {0, 1}) {
    Stage stage;
    SceneInputs in;
    in.levels[0] = 1.0f;
    in.settings.bars.ReverseOrder = reverse;
    ASSERT_NO_FATAL_FAILURE(draw_on_new_stage(stage, 960, 540, in, reverse ? "reversed" : "plain"));
    // With ReverseOrder set, band 0 is drawn in the last slot (31) and the first slot shows band
    // 31.
    const int loud = reverse ? 31 : 0, quiet = reverse ? 0 : 31;
    EXPECT_TRUE(
        close_to(at(stage.canvas, slot_centre_x(loud), kTopBlockY), over(kBlack, block_centre(kCyanB), 1.0f), 4));
    // The quiet slot's level is 0, so its top segment must be exactly black, not merely dim.
    EXPECT_TRUE(close_to(at(stage.canvas, slot_centre_x(quiet), kTopBlockY), kBlack, 0));
  }
}

TEST(NeonBars, DirectionsGrowFromTheirBaseline) {
  const float middle = (113.4f + 448.2f) / 2;  // 280.8
  const float halfSegment = 167.4f / 24;       // 6.975
  struct Case {
    const char* tag;
    std::uint32_t direction;
    float level;
    std::array<float, 2> lit;     // centres of lit blocks
    std::array<int, 4> darkRows;  // [top, bottom) ranges that stay untouched
  };
  const Case cases[] = {
      // Down from the top: the idle block hangs under the area's top edge.
      {"down-silence", 1, 0.0f, {113.4f + 13.95f / 2, 113.4f + 13.95f / 2}, {0, 111, 130, 540}},
      // Mirrored: two idle blocks meet at the middle, each half as tall.
      {"mirrored-silence", 2, 0.0f, {middle - halfSegment / 2, middle + halfSegment / 2}, {0, 271, 291, 540}},
      {"mirrored-full", 2, 1.0f, {middle - 80, middle + 80}, {0, 111, 451, 540}},
  };
  // Each case sets only the direction and a level shared by every band, then reads slot 5 at each
  // expected lit centre.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    Stage stage;
    SceneInputs in;
    in.settings.bars.BarDirection = c.direction;
    in.levels.fill(c.level);
    ASSERT_NO_FATAL_FAILURE(draw_on_new_stage(stage, 960, 540, in, c.tag));
    for (const float y : c.lit) {
      const Bgra p = at(stage.canvas, slot_centre_x(5), y);
      // Only checks that something visible was drawn there, because the exact colour depends on
      // which segment and which pass covers the point.
      EXPECT_GT(p.r + p.g + p.b, 60) << "y " << y;
    }
    EXPECT_TRUE(rows_untouched(stage.canvas, c.darkRows[0], c.darkRows[1], kBlack));
    EXPECT_TRUE(rows_untouched(stage.canvas, c.darkRows[2], c.darkRows[3], kBlack));
  }
}

TEST(NeonBars, BarCountsAtTheRangeEnds) {
  struct Case {
    const char* tag;
    std::uint32_t count;
    int band;     // the one loud band
    float pitch;  // slot width in canvas units
    int loudSlot;
    int quietSlot;  // idle: dark at the top, its first block faded in
    int tolerance;  // a narrow sprite is scaled down more
  };
  // Both pitches are the default area width, 902.4 (28.8..931.2), divided by the count: 902.4 / 4
  // = 225.6 and 902.4 / 96 = 9.4.
  const Case cases[] = {
      // Four bars: the loudest of bands 0-7 lights the first.
      {"four", 4, 5, 225.6f, 0, 1, 4},
      // 96 bars: the last shows band 31 exactly; its neighbour interpolates to 0.67
      // and stops below the top segment.
      {"ninety-six", 96, 31, 9.4f, 95, 0, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    Stage stage;
    SceneInputs in;
    in.settings.bars.BarCount = c.count;
    in.levels[c.band] = 1.0f;
    ASSERT_NO_FATAL_FAILURE(draw_on_new_stage(stage, 960, 540, in, c.tag));
    EXPECT_TRUE(close_to(at(stage.canvas, slot_centre_x(c.loudSlot, c.pitch), kTopBlockY),
                         over(kBlack, block_centre(kCyanB), 1.0f), c.tolerance));
    EXPECT_TRUE(close_to(at(stage.canvas, slot_centre_x(c.quietSlot, c.pitch), kTopBlockY), kBlack, 0));
    EXPECT_TRUE(close_to(at(stage.canvas, slot_centre_x(c.quietSlot, c.pitch), kIdleBlockY),
                         over(kBlack, block_centre(kCyanA), 0.432f), c.tolerance));
    // Slot 94 of 96 maps to band position 31 * 94 / 95 = 30.67, between band 30 (0) and band 31
    // (1), so its level is 0.67 and its top segment stays dark.
    if (c.count == 96) {
      EXPECT_TRUE(close_to(at(stage.canvas, slot_centre_x(94, c.pitch), kTopBlockY), kBlack, 0));
    }
  }
}

TEST(NeonBars, BarsKeepTheirPercentPositionsOnAnyTarget) {
  struct Case {
    const char* tag;
    UINT w, h;
  };
  for (const Case c : {Case{"wide", 1280, 540}, Case{"portrait", 540, 960}}) {
    SCOPED_TRACE(c.tag);
    // Scales the 960x540 positions to the target: wide gives sx = 1.333, portrait gives sx =
    // 0.5625 and sy = 1.778.
    const float sx = c.w / 960.0f, sy = c.h / 540.0f;
    Stage stage;
    SceneInputs in;
    in.levels[0] = 1.0f;
    ASSERT_NO_FATAL_FAILURE(draw_on_new_stage(stage, c.w, c.h, in, c.tag));
    EXPECT_TRUE(
        close_to(at(stage.canvas, slot_centre_x(0) * sx, kTopBlockY * sy), over(kBlack, block_centre(kCyanB), 1), 5));
    EXPECT_TRUE(close_to(at(stage.canvas, slot_centre_x(1) * sx, kTopBlockY * sy), kBlack, 0));
    // The area's top at 113.4 canvas units moves with sy, for example 201.6 on the portrait
    // target; the check stops two rows above it.
    EXPECT_TRUE(rows_untouched(stage.canvas, 0, static_cast<int>(113.4f * sy) - 2, kBlack));
  }
}

TEST(NeonBars, PaletteColoursReachTheBars) {
  auto spotify = std::make_shared<Track>();
  spotify->playerKind = PlayerKind::Spotify;
  // With CoverArtworkAccent set, this accent wins over the player's pair: each channel is scaled
  // by 0.33, so 0x33 = 0.2 becomes 0.066.
  spotify->accent = 0x336699;
  struct Case {
    const char* tag;
    std::uint8_t custom, showCover, artwork;
    ColorF start;  // the idle block's colour before shading: palette colour A
  };
  const Case cases[] = {
      {"preset", 0, 0, 0, kCyanA},
      {"custom-colorref", 1, 0, 0, rgb8(200, 40, 10)},
      {"spotify", 0, 1, 0, rgb_hex(0x083D26)},
      {"cover-accent", 0, 1, 1, ColorF{0.33f * 0.2f, 0.33f * 0.4f, 0.33f * 0.6f, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    Stage stage;
    SceneInputs in;
    in.settings.look.Custom = c.custom;
    // Set in every case, but read only when Custom is on, so the other cases show it is ignored.
    in.settings.look.GradientFrom = make_colorref(200, 40, 10);
    in.settings.widget.ShowCover = c.showCover;
    in.settings.widget.CoverArtworkAccent = c.artwork;
    in.track = spotify;
    // All levels are zero, so each slot shows only its idle block in colour A at opacity 0.432.
    in.levels.fill(0.0f);
    ASSERT_NO_FATAL_FAILURE(draw_on_new_stage(stage, 960, 540, in, c.tag));
    EXPECT_TRUE(
        close_to(at(stage.canvas, slot_centre_x(3), kIdleBlockY), over(kBlack, block_centre(c.start), 0.432f), 4));
  }
}

TEST(NeonBars, EditOverlayDrawsTheBarAreaHandlesOnlyForNeonBars) {
  // Top handle centre (480, 113.4): white 0.9 over the white line over the shadow line.
  const float shadow[3] = {12, 23, 35};
  // Builds the expected handle pixel per channel through the array of channel pointers below.
  Bgra handle{};
  int* channels[3] = {&handle.r, &handle.g, &handle.b};
  for (int i = 0; i < 3; ++i) {
    // The outline is white at 0.9 over the shadow line at 0.9 over black. The handle is white at
    // 0.9 over that. Red: line = 229.5 + 1.08 = 230.58, and handle = 229.5 + 23.06 = 252.56, which
    // rounds to 253.
    const float line = 0.9f * 255 + 0.1f * (0.9f * shadow[i]);
    *channels[i] = static_cast<int>(std::lround(0.9f * 255 + 0.1f * line));
  }
  handle.a = 255;
  // Style 0 draws the neon bars with their handles; style 5 must leave the whole canvas black even
  // with the edit overlay on.
  for (const std::uint32_t style : {0u, 5u}) {
    SCOPED_TRACE(style);
    Stage stage;
    SceneInputs in;
    in.settings.look.Style = style;
    in.editOverlay = 1;
    ASSERT_NO_FATAL_FAILURE(draw_on_new_stage(stage, 960, 540, in, style == 0 ? "bars" : "blank"));
    if (style == 0) {
      EXPECT_TRUE(close_to(stage.canvas.at(480, 113), handle, 3));
      // Midpoint of the left edge: x = 28.8 and y = 280.8, truncated.
      EXPECT_TRUE(close_to(stage.canvas.at(28, 280), handle, 3));  // left handle
      // A point on the top outline away from any handle: only the outline over its shadow.
      EXPECT_TRUE(close_to(stage.canvas.at(300, 113),
                           over(over(kBlack, rgb8(12, 23, 35), 0.9f), rgb8(255, 255, 255), 0.9f), 3));
      // Thirteen rows above the outline, so nothing of the overlay may reach it.
      EXPECT_TRUE(close_to(stage.canvas.at(300, 100), kBlack, 0));
    } else {
      EXPECT_TRUE(rows_untouched(stage.canvas, 0, 540, kBlack));
    }
  }
}

}  // namespace
}  // namespace orvel::test
