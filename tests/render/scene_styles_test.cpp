/*
 * Tests the pure planners that turn band levels and style parameters into draw descriptions. These
 * are the aurora and neon ribbons, the artistic orbs, and the retro sun, its bands and its grid,
 * plus the cap on how many shapes a style draws. Each planner is called once per shape index with
 * fixed levels, and its numbers are compared with worked values, so no render target is involved.
 * Parameters left at their defaults show the base geometry. The other tests change one setting or
 * one band at a time so that each effect can be read off on its own.
 */
#include "render/scene_styles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvel {
namespace {

constexpr float kTol = 1e-4f;

TEST(Ribbons, OpacitiesAndWidthsOfAuroraAndNeon) {
  struct Case {
    const char* name;
    bool neon;
    std::uint32_t brightness, width;
    float bass;
    float fill, glowOpacity, lineOpacity, glowWidth, lineWidth;
  };
  const Case cases[] = {
      {"aurora in silence", false, 100, 100, 0.0f, 0.19f, 0.12f, 0.52f, 5.0f, 1.1f},
      {"aurora fill brightens with the bass", false, 100, 100, 1.0f, 0.31f, 0.12f, 0.52f, 5.0f, 1.1f},
      {"aurora at brightness 200 and full bass", false, 200, 250, 1.0f, 0.62f, 0.24f, 1.0f, 12.5f, 2.75f},
      {"neon has no fill", true, 100, 100, 1.0f, 0.0f, 0.12f, 0.9f, 8.0f, 2.3f},
      {"neon at brightness 200 clamps the line", true, 200, 25, 0.0f, 0.0f, 0.24f, 1.0f, 2.0f, 0.575f},
      {"brightness 0 hides everything", false, 0, 100, 1.0f, 0.0f, 0.0f, 0.0f, 5.0f, 1.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RibbonParameters params;
    params.Brightness = c.brightness;
    params.Width = c.width;
    BandLevels levels{};
    levels[5] = c.bass;  // a bass band no ribbon follows
    // All four ribbons share these opacities and widths, and none of them moves, because only
    // their own bands lift them.
    for (std::uint32_t k = 0; k < 4; ++k) {
      const RibbonDraw d = plan_ribbon(levels, params, k, c.neon);
      EXPECT_EQ(d.filled, !c.neon);
      EXPECT_NEAR(d.fillOpacity, c.fill, kTol);
      EXPECT_NEAR(d.glow.opacity, c.glowOpacity, kTol);
      EXPECT_NEAR(d.line.opacity, c.lineOpacity, kTol);
      EXPECT_NEAR(d.glow.width, c.glowWidth, kTol);
      EXPECT_NEAR(d.line.width, c.lineWidth, kTol);
      EXPECT_EQ(d.offsetY, 0.0f);
    }
  }
}

// Ribbon k follows band 2 + 5k and rises by 38 x level x Motion / 100. Worked: band 7 at 0.5 gives
// 19 at Motion 100 and 47.5 at Motion 250, and Motion 0 gives no rise.
TEST(Ribbons, EachRibbonRisesWithItsOwnBand) {
  BandLevels levels{};
  levels[2] = 0.25f;
  levels[7] = 0.5f;
  levels[12] = 0.75f;
  levels[17] = 1.0f;
  levels[3] = 1.0f;  // between the followed bands: moves nothing
  struct Case {
    std::uint32_t motion;
    std::array<float, 4> offsets;
  };
  const Case cases[] = {
      {100, {-9.5f, -19.0f, -28.5f, -38.0f}},
      {250, {-23.75f, -47.5f, -71.25f, -95.0f}},
      {0, {0.0f, 0.0f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.motion);
    RibbonParameters params;
    params.Motion = c.motion;
    for (std::uint32_t k = 0; k < 4; ++k) {
      EXPECT_NEAR(plan_ribbon(levels, params, k, false).offsetY, c.offsets[k], kTol) << "ribbon " << k;
      // Neon and aurora rise by the same amounts.
      EXPECT_NEAR(plan_ribbon(levels, params, k, true).offsetY, c.offsets[k], kTol) << "ribbon " << k;
    }
  }
}

// Counts above four are held at four. Zero stays zero, so a count of 0 draws nothing.
TEST(Styles, CountsNeverReachPastTheFourShapes) {
  EXPECT_EQ(style_shape_count(1), 1u);
  EXPECT_EQ(style_shape_count(4), 4u);
  EXPECT_EQ(style_shape_count(9), 4u);
  EXPECT_EQ(style_shape_count(0), 0u);
}

// In silence, orb k has opacity 1 - 0.15k, its table centre, and a vertical radius 0.74 times the
// horizontal one. At full levels orb 0 rises 38 (156 to 118) and swells by 1.26 (285 to 359.1, and
// 359.1 x 0.74 = 265.734).
TEST(Orbs, PlacesSizesAndOpacities) {
  StyleParameters params;
  BandLevels silence{};
  const float opacities[] = {1.0f, 0.85f, 0.70f, 0.55f};
  const float table[4][3] = {{730, 156, 285}, {550, 338, 265}, {895, 350, 245}, {345, 165, 200}};
  for (std::uint32_t k = 0; k < 4; ++k) {
    const OrbDraw d = plan_orb(silence, params, k);
    EXPECT_NEAR(d.opacity, opacities[k], kTol) << k;
    EXPECT_EQ(d.centerX, table[k][0]);
    EXPECT_EQ(d.centerY, table[k][1]);
    EXPECT_NEAR(d.radiusX, table[k][2], kTol);
    EXPECT_NEAR(d.radiusY, 0.74f * table[k][2], kTol);
  }

  BandLevels full;
  full.fill(1.0f);
  const OrbDraw first = plan_orb(full, params, 0);
  EXPECT_NEAR(first.centerX, 730.0f, kTol);
  EXPECT_NEAR(first.centerY, 118.0f, kTol);
  EXPECT_NEAR(first.radiusX, 359.1f, 1e-3f);
  EXPECT_NEAR(first.radiusY, 265.734f, 1e-3f);

  // Brightness 200 doubles the opacities, which are then clamped to 1. Size 50 halves the radii.
  // Drift 250 lifts each orb 38 x 2.5 = 95. With ArtisticOrvel at 0, full levels no longer swell
  // the radius: the expectation is exactly half the table.
  params.ArtisticBrightness = 200;
  params.ArtisticSize = 50;
  params.ArtisticDrift = 250;
  params.ArtisticOrvel = 0;
  for (std::uint32_t k = 0; k < 4; ++k) {
    const OrbDraw d = plan_orb(full, params, k);
    EXPECT_EQ(d.opacity, 1.0f) << k;  // 2 x (1 - 0.15 k) is at least 1.1
    EXPECT_NEAR(d.centerY, table[k][1] - 95.0f, kTol);
    EXPECT_NEAR(d.radiusX, table[k][2] / 2, kTol);
  }
}

// Orb k drifts with band 7k and swells with band 7k + 1. Band 14 lifts orb 2 from 350 to 312 but
// leaves its radius at 245. Band 22 swells orb 3 from 200 to 252 but leaves its centre at 165.
// Orbs 0 and 1 see only silent bands and stay put.
TEST(Orbs, EachOrbDriftsWithBand7kAndSwellsWithTheNext) {
  StyleParameters params;
  BandLevels levels{};
  levels[14] = 1.0f;  // orb 2 drifts
  levels[22] = 1.0f;  // orb 3 swells
  EXPECT_NEAR(plan_orb(levels, params, 2).centerY, 312.0f, kTol);
  EXPECT_NEAR(plan_orb(levels, params, 2).radiusX, 245.0f, kTol);
  EXPECT_NEAR(plan_orb(levels, params, 3).centerY, 165.0f, kTol);
  EXPECT_NEAR(plan_orb(levels, params, 3).radiusX, 252.0f, kTol);
  EXPECT_NEAR(plan_orb(levels, params, 0).centerY, 156.0f, kTol);
  EXPECT_NEAR(plan_orb(levels, params, 1).radiusX, 265.0f, kTol);
}

// Each of the eight bands spans the sun's full width about x 640, so only the sun's mask shapes
// them into a disc.
void expect_rows(const RetroPlan& p, const std::array<std::array<float, 2>, 8>& rows) {
  for (int i = 0; i < 8; ++i) {
    EXPECT_NEAR(p.bands[i].top, rows[i][0], 1e-3f) << "band " << i;
    EXPECT_NEAR(p.bands[i].bottom, rows[i][1], 1e-3f) << "band " << i;
    EXPECT_NEAR(p.bands[i].left, 640.0f - p.sunRadius, 1e-3f);
    EXPECT_NEAR(p.bands[i].right, 640.0f + p.sunRadius, 1e-3f);
  }
}

// Default sun: centre (640, 239), radius 113. The mask bounds are centre ± radius, and the mask
// transform scales a unit circle by 113 and moves it to the centre.
TEST(Retro, SunAndBandsAtTheDefaults) {
  const RetroPlan p = plan_retro(BandLevels{}, StyleParameters{}, ColorF{}, ColorF{});
  EXPECT_EQ(p.unit, 1.0f);
  EXPECT_NEAR(p.sunRadius, 113.0f, kTol);
  EXPECT_NEAR(p.sunY, 239.0f, kTol);
  // From the sun's top to cy + 1, then bands at 3..18, 21..35, 39..52, 57..69, 75..86,
  // 93..103, and the last from cy + 111 to the sun's bottom at cy + 113.
  expect_rows(p, {{{126, 240}, {242, 257}, {260, 274}, {278, 291}, {296, 308}, {314, 325}, {332, 342}, {350, 352}}});
  EXPECT_EQ(p.sunMask.bounds, (RectF{527, 126, 753, 352}));
  EXPECT_EQ(p.sunMask.maskTransform, (Affine2D{113, 0, 0, 113, 640, 239}));
}

// RetroSunSize 160 scales the sun and its band offsets by 1.6. Full bass in band 6 grows the base
// radius from 113 to 132, so r = 211.2. RetroSunY 70 moves the centre 26 x 5.4 = 140.4 down, to
// 379.4.
TEST(Retro, SunScalesThrobsAndMoves) {
  StyleParameters params;
  params.RetroSunSize = 160;
  params.RetroSunY = 70;
  BandLevels levels{};
  levels[6] = 1.0f;  // bass
  const RetroPlan p = plan_retro(levels, params, ColorF{}, ColorF{});
  const float s = 1.6f, cy = 239.0f + 26 * 5.4f, r = 1.6f * 132.0f;
  EXPECT_NEAR(p.sunY, cy, 1e-3f);
  EXPECT_NEAR(p.sunRadius, r, 1e-3f);
  expect_rows(p, {{{cy - r, cy + s},
                   {cy + 3 * s, cy + 18 * s},
                   {cy + 21 * s, cy + 35 * s},
                   {cy + 39 * s, cy + 52 * s},
                   {cy + 57 * s, cy + 69 * s},
                   {cy + 75 * s, cy + 86 * s},
                   {cy + 93 * s, cy + 103 * s},
                   {cy + 111 * s, cy + r}}});

  // Reset so that only the height and RetroSunOrvel change: Y 12 lands 32 x 5.4 = 172.8 above 239.
  // With RetroSunOrvel 0 the same full bass leaves the radius at 113.
  params = StyleParameters{};
  params.RetroSunY = 12;
  params.RetroSunOrvel = 0;
  const RetroPlan high = plan_retro(levels, params, ColorF{}, ColorF{});
  EXPECT_NEAR(high.sunY, 239.0f - 32 * 5.4f, 1e-3f);
  EXPECT_NEAR(high.sunRadius, 113.0f, kTol);
}

// Converging lines start at x = -1000 and step 105 x spacing / 100 while they stay below 2000.
// Spacing 100 gives 3000 / 105 = 28.6, so i runs 0..28 and there are 29 lines. Spacing 50 gives 58
// lines and spacing 200 gives 15. Cross rows lie at 378 + 2.5 g i² for i 0..8.
TEST(Retro, GridLinesFromTheSpacing) {
  struct Case {
    std::uint32_t spacing;
    int converging;
    float step;
  };
  for (const Case c : {Case{100, 29, 105.0f}, Case{50, 58, 52.5f}, Case{200, 15, 210.0f}}) {
    SCOPED_TRACE(c.spacing);
    StyleParameters params;
    params.RetroGridSpacing = c.spacing;
    const RetroPlan p = plan_retro(BandLevels{}, params, ColorF{}, ColorF{});
    ASSERT_EQ(p.convergingCount, c.converging);
    for (int i = 0; i < p.convergingCount; ++i) EXPECT_NEAR(p.convergingX[i], -1000.0f + c.step * i, 1e-2f);
    EXPECT_LT(p.convergingX[p.convergingCount - 1], 2000.0f);
    EXPECT_GE(p.convergingX[p.convergingCount - 1] + c.step, 2000.0f);
    const float g = c.spacing / 100.0f;
    EXPECT_NEAR(p.horizonY, 378.0f, kTol);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(p.crossY[i], 378.0f + 2.5f * g * i * i, 1e-3f) << i;
  }
  // A spacing outside the settings' range cannot run on without end.
  StyleParameters none;
  // A step of 0 would never reach 2000, so the count stops at kRetroMaxConvergingLines.
  none.RetroGridSpacing = 0;
  EXPECT_EQ(plan_retro(BandLevels{}, none, ColorF{}, ColorF{}).convergingCount, kRetroMaxConvergingLines);
}

// The grid colour is the palette at 0.75: r = 0.2 + 0.75 x 0.8 = 0.8, g = 0.4 - 0.75 x 0.4 = 0.1,
// b = 0.75 x 0.8 = 0.6. Its alpha is 0.36 plus 0.30 x band 8, scaled by strength / 100 and clamped
// to 1. So 200 at full band gives 1.32, clamped to 1, and strength 0 gives 0.
TEST(Retro, GridColourMixesThePaletteAndBrightensWithBand8) {
  const ColorF a{0.2f, 0.4f, 0.0f, 1.0f};
  const ColorF b{1.0f, 0.0f, 0.8f, 1.0f};
  struct Case {
    std::uint32_t strength;
    float band8;
    float alpha;
  };
  for (const Case c : {Case{100, 0.0f, 0.36f}, Case{100, 1.0f, 0.66f}, Case{200, 1.0f, 1.0f}, Case{0, 1.0f, 0.0f}}) {
    StyleParameters params;
    params.RetroGridStrength = c.strength;
    BandLevels levels{};
    levels[8] = c.band8;
    const ColorF g = plan_retro(levels, params, a, b).gridColor;
    EXPECT_NEAR(g.r, 0.8f, kTol);
    EXPECT_NEAR(g.g, 0.1f, kTol);
    EXPECT_NEAR(g.b, 0.6f, kTol);
    EXPECT_NEAR(g.a, c.alpha, kTol) << c.strength << " " << c.band8;
  }
}

}  // namespace
}  // namespace orvel
