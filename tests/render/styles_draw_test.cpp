#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "tests/render/scene_fixture.h"

namespace orvel::test {
namespace {

const Bgra kBlack{0, 0, 0, 255};

// A cover accent colours the palette while a solid black custom gradient keeps the
// backdrop glow black, so whatever a style leaves alone stays exactly black.
constexpr std::uint32_t kAccent = 0xFFC040;
const ColorF kAccentColour = rgb_hex(kAccent);
const ColorF kA{0.33f * kAccentColour.r, 0.33f * kAccentColour.g, 0.33f * kAccentColour.b, 1.0f};
const ColorF kB = mix(kAccentColour, rgb8(255, 255, 255), 0.3f);

SceneInputs accented(std::uint32_t style) {
  SceneInputs in;
  in.settings.look.Style = style;
  in.settings.look.Custom = 1;
  in.settings.look.SolidColor = 1;
  in.settings.look.GradientFrom = 0;
  in.settings.widget.ShowCover = 1;
  in.settings.widget.CoverArtworkAccent = 1;
  auto track = std::make_shared<Track>();  // no pixels: the disc itself stays hidden
  track->accent = kAccent;
  in.track = track;
  return in;
}

// The palette brush at a canvas point: A to B along the axis from (60, 450) to
// (900, 105); with the default gradient geometry the middle stop lies on that line.
ColorF palette_at(float x, float y) {
  const float ax = 840.0f, ay = -345.0f;
  const float t = std::clamp(((x - 60.0f) * ax + (y - 450.0f) * ay) / (ax * ax + ay * ay), 0.0f, 1.0f);
  return mix(kA, kB, t);
}

int brightest_in_block(const WicCanvas& c, int x, int y) {
  int best = 0;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const Bgra p = c.at(x + dx, y + dy);
      best = std::max({best, p.r, p.g, p.b});
    }
  }
  return best;
}

::testing::AssertionResult lit(const WicCanvas& c, float x, float y) {
  const int v = brightest_in_block(c, static_cast<int>(x), static_cast<int>(y));
  if (v >= 40) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is dark: " << v;
}

// Nothing within 2 pixels of (x, y) was drawn.
::testing::AssertionResult dark(const WicCanvas& c, float x, float y) {
  for (int dy = -2; dy <= 2; ++dy) {
    for (int dx = -2; dx <= 2; ++dx) {
      const Bgra p = c.at(static_cast<int>(x) + dx, static_cast<int>(y) + dy);
      if (p.r != 0 || p.g != 0 || p.b != 0) {
        return ::testing::AssertionFailure()
               << "(" << x + dx << ", " << y + dy << ") is lit: " << p.r << "," << p.g << "," << p.b;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// The block of pixels around (x, y) is the same in both frames.
::testing::AssertionResult same_block(const WicCanvas& a, const WicCanvas& b, float x, float y) {
  for (int dy = -2; dy <= 2; ++dy) {
    for (int dx = -2; dx <= 2; ++dx) {
      const int px = static_cast<int>(x) + dx, py = static_cast<int>(y) + dy;
      const Bgra p = a.at(px, py), q = b.at(px, py);
      if (p.r != q.r || p.g != q.g || p.b != q.b) {
        return ::testing::AssertionFailure() << "(" << px << ", " << py << ") differs";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Ribbon k's upper edge passes through (575, 300 - 17 k), the end of its first curve
// (only the curves' end points are checked: a Direct2D may flatten the curves between
// them differently). A band at full level lifts its ribbon by 38 x Motion / 100: at
// Motion 250, 95 canvas units. With ribbons 0..k drawn and only ribbon k lifted, the
// old spot shows just what ribbons 0..k-1 draw there, and the new spot is lit.
TEST(Ribbons, EachRibbonRisesWithItsOwnBand) {
  std::array<Stage, 4> resting;  // resting[n]: ribbons 0..n in silence
  SceneInputs in = accented(2);
  in.settings.styleParams.Neon.Motion = 250;
  for (std::uint32_t n = 0; n < 4; ++n) {
    in.settings.styleParams.Neon.Count = n + 1;
    ASSERT_NO_FATAL_FAILURE(make_stage(resting[n], 960, 540));
    ASSERT_EQ(draw_frame(resting[n].renderer, resting[n].canvas, in, "count" + std::to_string(n + 1)), S_OK);
  }
  Stage lifted;
  ASSERT_NO_FATAL_FAILURE(make_stage(lifted, 960, 540));
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const float rest = 300.0f - 17.0f * k;
    EXPECT_TRUE(lit(resting[k].canvas, 575, rest));
    EXPECT_TRUE(dark(resting[k].canvas, 575, rest - 95));
    SceneInputs loud = in;
    loud.settings.styleParams.Neon.Count = static_cast<std::uint32_t>(k + 1);
    loud.levels[2 + 5 * k] = 1.0f;
    ASSERT_EQ(draw_frame(lifted.renderer, lifted.canvas, loud, "band" + std::to_string(2 + 5 * k)), S_OK);
    EXPECT_TRUE(lit(lifted.canvas, 575, rest - 95));
    if (k == 0) {
      EXPECT_TRUE(dark(lifted.canvas, 575, rest));
    } else {
      EXPECT_TRUE(same_block(lifted.canvas, resting[k - 1].canvas, 575, rest));
    }
  }
}

TEST(Ribbons, AuroraFillsItsRibbonFaintly) {
  Stage stage;
  SceneInputs in = accented(1);
  in.settings.styleParams.Aurora.Count = 1;
  ASSERT_NO_FATAL_FAILURE(draw_on_new_stage(stage, 960, 540, in, "one-ribbon"));
  // Between the upper edge through (575, 300) and the lower one through (596, 323),
  // far from both strokes: the fill alone, at 0.19 in silence.
  EXPECT_TRUE(close_to(stage.canvas.at(585, 312), over(kBlack, palette_at(585.5f, 312.5f), 0.19f), 3));
  EXPECT_TRUE(lit(stage.canvas, 575, 300));
  EXPECT_TRUE(dark(stage.canvas, 575, 283));  // where ribbon 1 would be
}

TEST(Orbs, CentreRadiiAndOpacityAtFullLevels) {
  Stage stage;
  ASSERT_NO_FATAL_FAILURE(make_stage(stage, 960, 540));
  SceneInputs in = accented(3);
  in.settings.styleParams.ArtisticCount = 1;
  in.levels.fill(1.0f);
  ASSERT_EQ(draw_frame(stage.renderer, stage.canvas, in, "first-orb"), S_OK);
  // Orb 0 at (730, 118), radii 359.1 x 265.7. The orb colours are the palette
  // gradient at 92 % (centre, alpha 0.85) and 60 % (stop 0.52, alpha 0.37).
  const ColorF inner = mix(kA, kB, 0.92f);
  const ColorF middle = mix(kA, kB, 0.60f);
  EXPECT_TRUE(close_to(stage.canvas.at(730, 118), over(kBlack, inner, stop_alpha(0.85f)), 4));
  EXPECT_TRUE(close_to(stage.canvas.at(917, 118), over(kBlack, middle, stop_alpha(0.37f)), 4));
  EXPECT_TRUE(close_to(stage.canvas.at(730, 256), over(kBlack, middle, stop_alpha(0.37f)), 4));
  EXPECT_TRUE(dark(stage.canvas, 730, 390));  // below ry

  // Each further orb is 15 points fainter: orb 3 (opacity 0.55) over what orbs 0-2 left.
  in.levels.fill(0.0f);
  in.settings.styleParams.ArtisticCount = 3;
  ASSERT_EQ(draw_frame(stage.renderer, stage.canvas, in, "three-orbs"), S_OK);
  const Bgra under = stage.canvas.at(345, 165);
  in.settings.styleParams.ArtisticCount = 4;
  ASSERT_EQ(draw_frame(stage.renderer, stage.canvas, in, "four-orbs"), S_OK);
  EXPECT_TRUE(close_to(stage.canvas.at(345, 165), over(under, inner, stop_alpha(0.85f) * 0.55f), 4));
}

// Portrait 540 x 960: the cover-fit scales by 1.7778 and puts the sun (canvas x 640)
// in the middle: pixel = 1.7778 x canvas - 867.78 across, 1.7778 x canvas down.
constexpr float kK = 960.0f / 540.0f;
constexpr float kTx = 270.0f - 640.0f * kK;
float px(float canvasX) { return canvasX * kK + kTx; }
float py(float canvasY) { return canvasY * kK; }

TEST(Retro, SunBandsAndGridOnAPortraitTarget) {
  Stage stage;
  ASSERT_NO_FATAL_FAILURE(draw_on_new_stage(stage, 540, 960, accented(4), "portrait"));
  const WicCanvas& c = stage.canvas;
  // Sun centre (640, 239), radius 113. Inside band 0, the palette colour.
  EXPECT_NEAR(px(640), 270.0f, 0.01f);
  EXPECT_TRUE(close_to(c.at(270, static_cast<int>(py(189))), over(kBlack, palette_at(640.3f, 189.3f), 1.0f), 3));
  // The gap between band 5 (to cy + 86) and band 6 (from cy + 93).
  EXPECT_TRUE(dark(c, px(640), py(239 + 89.5f)));
  // Beside the sun, left and right.
  EXPECT_TRUE(dark(c, px(640 - 133), py(239)));
  EXPECT_TRUE(dark(c, px(640 + 133), py(239)));

  // Grid: converging lines from (640, 378) to x0 = -1000 + 105 i at the bottom; on
  // the row y = 520 (between cross lines 500.5 and 538) they cross at
  // 640 + (x0 - 640) x 142 / 162. Visible here: i = 14..17.
  const float row = py(520);
  for (int i = 14; i <= 17; ++i) {
    const float x0 = -1000.0f + 105.0f * i;
    const float cross = 640.0f + (x0 - 640.0f) * 142.0f / 162.0f;
    EXPECT_TRUE(lit(c, px(cross), row)) << "line " << i;
    if (i < 17) {
      EXPECT_TRUE(dark(c, px(cross + 0.5f * 105.0f * 142.0f / 162.0f), row)) << "after line " << i;
    }
  }
  EXPECT_TRUE(lit(c, px(700), py(500.5f)));  // cross line 7
  EXPECT_TRUE(dark(c, px(681), py(450)));    // between cross lines 5 (440.5) and 6 (468), and lines 16 and 17
}

TEST(Retro, TheSunsMaskCutsItsBandsToTheDisc) {
  if (!layer_mask_honoured()) GTEST_SKIP() << kNoLayerMask;
  Stage stage;
  ASSERT_NO_FATAL_FAILURE(draw_on_new_stage(stage, 540, 960, accented(4), "masked"));
  // (735, 144): inside band 0's stripe, 134 from the sun's centre.
  EXPECT_TRUE(dark(stage.canvas, px(735), py(144)));
  EXPECT_TRUE(lit(stage.canvas, px(640), py(144)));
}

}  // namespace
}  // namespace orvel::test
