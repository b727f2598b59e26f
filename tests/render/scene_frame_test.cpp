/*
 * Checks how a scene frame is placed on a target and dressed. It covers the canvas-to-target
 * transform for each style and composing it with a mirror about a row. It also checks which accent
 * a frame takes from the widget settings and the track, and which styles draw a glowing backdrop.
 * The expected scales (1920 / 960 = 2 at 16:9) imply a 960 x 540 canvas. Each test calls the
 * functions with plain values and compares the returned structs, with no drawing.
 */
#include "render/scene_frame.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

// The off-diagonal terms must be exactly zero, so the transform is a pure scale plus translate.
// Translations get a looser 0.05 tolerance because the expected offsets are written to two
// decimals.
void expect_transform(const Affine2D& m, float sx, float sy, float tx, float ty) {
  EXPECT_NEAR(m.m11, sx, 1e-4f);
  EXPECT_NEAR(m.m22, sy, 1e-4f);
  EXPECT_EQ(m.m12, 0.0f);
  EXPECT_EQ(m.m21, 0.0f);
  EXPECT_NEAR(m.dx, tx, 0.05f);
  EXPECT_NEAR(m.dy, ty, 0.05f);
}

TEST(FrameTransform, StyleClassesAtLandscapeUltraWideAndPortraitSizes) {
  struct Case {
    const char* name;
    std::uint32_t style;
    float w, h;
    float sx, sy, tx, ty;
  };
  // Width-bound scale at 2560 x 1080. Aurora and retro take it on both axes: 540 x 2.6667 = 1440
  // rows, and the 360 left over split evenly gives dy -180.
  const float k21 = 2560.0f / 960.0f;    // 2.6667
  // Height-bound portrait scale. Anchoring canvas x 530 at the target's middle gives 540 - 530 x
  // 3.5556 = -1344.44, and x 640 gives 540 - 2275.56 = -1735.56.
  const float kTall = 1920.0f / 540.0f;  // 3.5556
  const Case cases[] = {
      {"16:9, bars", 0, 1920, 1080, 2, 2, 0, 0},
      {"16:9, aurora", 1, 1920, 1080, 2, 2, 0, 0},
      {"16:9, retro", 4, 1920, 1080, 2, 2, 0, 0},
      {"16:9, blank", 5, 1920, 1080, 2, 2, 0, 0},
      {"21:9, bars stretch", 0, 2560, 1080, k21, 2, 0, 0},
      {"21:9, aurora crops top and bottom", 1, 2560, 1080, k21, k21, 0, -180},
      {"21:9, retro crops top and bottom", 4, 2560, 1080, k21, k21, 0, -180},
      {"portrait, bars stretch", 0, 1080, 1920, 1.125f, kTall, 0, 0},
      {"portrait, aurora anchored at 530", 1, 1080, 1920, kTall, kTall, -1344.44f, 0},
      {"portrait, retro anchored at 640", 4, 1080, 1920, kTall, kTall, -1735.56f, 0},
      // Slightly taller than 16:9: the anchor would open a gap on the right.
      {"16:10, neon held at the right edge", 2, 1920, 1200, 2.2222f, 2.2222f, -213.33f, 0},
      {"16:10, retro held at the right edge", 4, 1920, 1200, 2.2222f, 2.2222f, -213.33f, 0},
  };
  // Traced at 16:10 for retro: the scale is max(2, 1200 / 540) = 2.2222 and the canvas spans
  // 2133.33 pixels. Anchoring 640 at 960 would end it at 1671, short of 1920, so it is pushed
  // right-aligned to -213.33.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_transform(frame_transform(c.style, c.w, c.h), c.sx, c.sy, c.tx, c.ty);
  }
}

// Sizes both smaller and larger than the canvas, in both aspects, must leave the scaled canvas
// covering the target on all four sides for the cropping styles 1 and 4.
TEST(FrameTransform, CoverFitNeverLeavesAGap) {
  for (const float w : {300.0f, 960.0f, 1366.0f, 2560.0f, 5120.0f}) {
    for (const float h : {300.0f, 540.0f, 768.0f, 1440.0f, 2160.0f}) {
      for (const std::uint32_t style : {1u, 4u}) {
        const Affine2D m = frame_transform(style, w, h);
        SCOPED_TRACE(testing::Message() << w << "x" << h << " style " << style);
        EXPECT_LE(m.dx, 0.01f);
        EXPECT_LE(m.dy, 0.01f);
        EXPECT_GE(m.dx + kCanvasWidth * m.m11, w - 0.01f);
        EXPECT_GE(m.dy + kCanvasHeight * m.m22, h - 0.01f);
      }
    }
  }
}

TEST(FrameTransform, MirrorAboutTheBaselineThenTheFrame) {
  const Affine2D frame = stretch_transform(1920, 1080);
  // The reflection applies first and the frame second: the expectations use the row-vector form x'
  // = x m11 + y m21 + dx.
  const Affine2D m = compose(reflect_about_row(300.0f), frame);
  // A canvas point 40 units above the baseline lands 40 units below it, then scaled by 2.
  EXPECT_FLOAT_EQ(100 * m.m11 + 260 * m.m21 + m.dx, 200.0f);
  // y 260 reflects about 300 to 340, and the stretch of 2 gives 680.
  EXPECT_FLOAT_EQ(100 * m.m12 + 260 * m.m22 + m.dy, 680.0f);
}

// The first member is 1 only when ShowCover, PlayerAccent and a track are all present. The second
// member carries the track's accent only when ShowCover, CoverArtworkAccent and a track are all
// present. Otherwise both are zero.
TEST(FrameAccent, PlayerAndCoverAccentOnlyWithTheWidgetOn) {
  Track track;
  track.playerKind = PlayerKind::Spotify;
  track.accent = 0x336699;
  struct Case {
    std::uint8_t show, player, artwork;
    bool withTrack;
    FrameAccent expected;
  };
  const Case cases[] = {
      {1, 1, 0, true, {1, 0}},  // the defaults once the widget is on
      {1, 1, 1, true, {1, 0x336699}}, {1, 0, 1, true, {0, 0x336699}},
      {0, 1, 1, true, {0, 0}},  // widget off: the settings' palette
      {1, 1, 1, false, {0, 0}},
  };
  for (const Case& c : cases) {
    WidgetSettings w;
    w.ShowCover = c.show;
    w.PlayerAccent = c.player;
    w.CoverArtworkAccent = c.artwork;
    const FrameAccent got = frame_accent(w, c.withTrack ? &track : nullptr);
    EXPECT_EQ(got, c.expected) << int(c.show) << int(c.player) << int(c.artwork) << c.withTrack;
  }
}

// Of the six styles, only NeonBars and BlankCanvas draw no backdrop.
TEST(Backdrop, GlowsUnderAuroraNeonArtisticAndRetroOnly) {
  const struct {
    WallpaperStyle style;
    bool glow;
  } cases[] = {
      {WallpaperStyle::NeonBars, false}, {WallpaperStyle::Aurora, true}, {WallpaperStyle::Neon, true},
      {WallpaperStyle::Artistic, true},  {WallpaperStyle::Retro, true},  {WallpaperStyle::BlankCanvas, false},
  };
  for (const auto& c : cases) {
    // draws_backdrop takes the raw style number, as the settings hold it, not the enum.
    EXPECT_EQ(draws_backdrop(static_cast<std::uint32_t>(c.style)), c.glow) << static_cast<std::uint32_t>(c.style);
  }
}

}  // namespace
}  // namespace orvel
