/*
 * Checks plan_canvas_layer, which turns one layer's settings, the band levels, a player kind, an
 * accent and a two-colour palette into a CanvasLayerDraw. one_layer and plan build settings where
 * only layer 0 has a shape, and pass the bass level in band 3. On the 960 x 540 canvas the cases
 * check visibility, centre, half extents, opacity, corner radius and ring stroke width. They also
 * check when a reacting layer's colour is remapped into the palette, and the three gradient stops
 * of a glow.
 */
#include "render/canvas_layers.h"

#include <gtest/gtest.h>

#include "tests/render/color_checks.h"

namespace orvel {
namespace {

using test::expect_color;
using test::rgb8;

// Tolerance for positions and extents in canvas pixels. Opacity is compared more tightly, at 1e-5.
constexpr float kTol = 1e-3f;

// The palette a reacting layer maps into: Spotify's pair.
const ColorF kSpotifyA = rgb8(0x08, 0x3D, 0x26);
// Passed as the A and B colours on every plan() call. A remapped colour lies on the straight line
// between these two.
const ColorF kSpotifyB = rgb8(0x62, 0xF7, 0xA0);

// Starts from default settings, so only layer 0 gets a shape. Style 1 is the default. The cases
// use style 5 as the style whose CanvasLayer parameters apply.
WallpaperSettings one_layer(CanvasLayerShape shape, std::uint32_t style = 1) {
  WallpaperSettings s;
  s.look.Style = style;
  s.layers.layer[0].Shape = static_cast<std::uint32_t>(shape);
  return s;
}

// Every band except index 3 stays at 0. A player of 0 and an accent of 0 keep a reacting layer in
// its own colour, as the colour cases show.
CanvasLayerDraw plan(const WallpaperSettings& s, float bass = 0.0f, std::uint32_t player = 0,
                     std::uint32_t accent = 0) {
  BandLevels levels{};
  levels[3] = bass;
  return plan_canvas_layer(s, 0, levels, player, accent, kSpotifyA, kSpotifyB);
}

TEST(CanvasLayers, OnlyLayersWithAShapeAndSomeOpacityShow) {
  const WallpaperSettings defaults;
  for (int n = 0; n < kCanvasLayerCount; ++n) {
    // With default settings no layer has a shape, so none is visible, even with an empty palette.
    EXPECT_FALSE(plan_canvas_layer(defaults, n, BandLevels{}, 0, 0, ColorF{}, ColorF{}).visible) << n;
  }
  WallpaperSettings clear = one_layer(CanvasLayerShape::Ellipse);
  // Having a shape is not enough: opacity 0 also hides the layer.
  clear.layers.layer[0].Opacity = 0;
  EXPECT_FALSE(plan(clear).visible);
  EXPECT_TRUE(plan(one_layer(CanvasLayerShape::Ellipse)).visible);
}

TEST(CanvasLayers, PlaceSizeAndOpacity) {
  struct Case {
    const char* name;
    std::uint32_t style, layerSize, layerOpacity, layerResponse, reaction;
    float bass;
    float hx, hy, opacity;
  };
  // Defaults: X = Y = 50, Width = Height = 35 (hx 168, hy 94.5), Opacity 45.
  const Case cases[] = {
      {"defaults", 1, 100, 100, 100, 0, 1.0f, 168.0f, 94.5f, 0.45f},
      {"the layer parameters are only Blank canvas's", 1, 200, 50, 0, 0, 0.0f, 168.0f, 94.5f, 0.45f},
      {"Blank canvas doubles the layer", 5, 200, 100, 100, 0, 0.0f, 336.0f, 189.0f, 0.45f},
      {"Blank canvas halves the opacity", 5, 100, 50, 100, 0, 0.0f, 168.0f, 94.5f, 0.225f},
      {"reaction 100 at full bass grows by 40 %", 1, 100, 100, 100, 100, 1.0f, 235.2f, 132.3f, 0.45f},
      {"reaction in silence keeps the size", 1, 100, 100, 100, 100, 0.0f, 168.0f, 94.5f, 0.45f},
      {"Blank canvas response 50 halves the reaction", 5, 100, 100, 50, 100, 1.0f, 201.6f, 113.4f, 0.45f},
      {"response 200 doubles it", 5, 100, 100, 200, 50, 1.0f, 235.2f, 132.3f, 0.45f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Worked example for the defaults: X = Y = 50 puts the centre at 480, 270. Width 35 % of 960
    // is 336, so hx is 168, and 35 % of 540 gives hy 94.5. Reaction 100 at full bass multiplies
    // both by 1.4, giving 235.2 x 132.3. Response 50 halves that growth to 1.2, giving 201.6.
    // Response 200 with reaction 50 reaches 1.4 again.
    WallpaperSettings s = one_layer(CanvasLayerShape::RoundedRectangle, c.style);
    s.styleParams.CanvasLayerSize = c.layerSize;
    s.styleParams.CanvasLayerOpacity = c.layerOpacity;
    s.styleParams.CanvasLayerResponse = c.layerResponse;
    s.layers.layer[0].Reaction = c.reaction;
    const CanvasLayerDraw d = plan(s, c.bass);
    EXPECT_NEAR(d.centerX, 480.0f, kTol);
    EXPECT_NEAR(d.centerY, 270.0f, kTol);
    EXPECT_NEAR(d.halfWidth, c.hx, kTol);
    EXPECT_NEAR(d.halfHeight, c.hy, kTol);
    EXPECT_NEAR(d.opacity, c.opacity, 1e-5f);
    // The corner radius follows the half height. For the defaults it is 0.12 x 94.5 = 11.34.
    EXPECT_NEAR(d.cornerRadius, 0.12f * c.hy, kTol);
  }
}

TEST(CanvasLayers, RingStrokeIsAtLeastOnePixelWide) {
  WallpaperSettings s = one_layer(CanvasLayerShape::Ring);
  s.layers.layer[0].X = 10;
  s.layers.layer[0].Y = 90;
  s.layers.layer[0].Width = 2;
  s.layers.layer[0].Height = 2;
  // X 10 and Y 90 put the centre at 10 % of 960 = 96 and 90 % of 540 = 486. The 2 % size gives
  // half extents 9.6 x 5.4. 0.075 x 5.4 = 0.405 would be under a pixel, so the width of 1 is the
  // floor.
  const CanvasLayerDraw small = plan(s);
  EXPECT_NEAR(small.centerX, 96.0f, kTol);
  EXPECT_NEAR(small.centerY, 486.0f, kTol);
  EXPECT_NEAR(small.halfWidth, 9.6f, kTol);
  EXPECT_NEAR(small.halfHeight, 5.4f, kTol);
  EXPECT_EQ(small.strokeWidth, 1.0f);
  s.layers.layer[0].Width = 100;
  s.layers.layer[0].Height = 100;
  // At 100 % the half extents are 480 x 270, and the stroke is 0.075 x 270 = 20.25.
  EXPECT_NEAR(plan(s).strokeWidth, 0.075f * 270.0f, kTol);
}

TEST(CanvasLayers, ReactingLayersTakeThePaletteColour) {
  // The default colour 12628128 is red 0xA0, green 0xB0, blue 0xC0.
  const ColorF own = rgb8(0xA0, 0xB0, 0xC0);
  // Uses Rec. 709 weights on 160, 176 and 192 out of 255. That gives about 0.1334 + 0.4936 +
  // 0.0544 = 0.681, so t is about 0.12 + 0.86 x 0.681 = 0.706.
  const float luminance = 0.2126f * 0xA0 / 255.0f + 0.7152f * 0xB0 / 255.0f + 0.0722f * 0xC0 / 255.0f;
  const float t = 0.12f + 0.86f * luminance;
  const ColorF mapped{kSpotifyA.r + t * (kSpotifyB.r - kSpotifyA.r), kSpotifyA.g + t * (kSpotifyB.g - kSpotifyA.g),
                      kSpotifyA.b + t * (kSpotifyB.b - kSpotifyA.b), 1.0f};
  struct Case {
    const char* name;
    std::uint32_t reaction, player, accent;
    bool remapped;
  };
  // Remapping needs both a nonzero reaction and a nonzero player or accent. Reaction alone, or a
  // player alone, keeps the layer's own colour.
  const Case cases[] = {
      {"no reaction keeps its own colour", 0, 1, 0, false},
      {"reacting without a player or accent keeps it", 40, 0, 0, false},
      {"reacting with a Spotify track takes the palette", 40, 1, 0, true},
      {"reacting with a cover accent takes the palette", 40, 0, 0x3366CC, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WallpaperSettings s = one_layer(CanvasLayerShape::Glow);
    s.layers.layer[0].Reaction = c.reaction;
    expect_color(plan(s, 0.0f, c.player, c.accent).color, c.remapped ? mapped : own);
  }
}

// The glow brush is keyed by the colour it draws, so a change that alters the colour
// while the layer's own colour and the player kind stay the same still rebuilds it:
// here the Blank canvas response takes the reaction to 0 under a cover accent.
TEST(CanvasLayers, TheBrushKeyFollowsTheDrawnColour) {
  WallpaperSettings s = one_layer(CanvasLayerShape::Glow, 5);
  s.layers.layer[0].Reaction = 60;
  const ColorF reacting = plan(s, 0.0f, 0, 0x3366CC).color;
  // Style 5 lets the response apply. Response 0 brings the effective reaction to 0, so the layer's
  // own colour comes back even with the accent still set.
  s.styleParams.CanvasLayerResponse = 0;
  const ColorF still = plan(s, 0.0f, 0, 0x3366CC).color;
  EXPECT_FALSE(reacting == still);
  expect_color(still, rgb8(0xA0, 0xB0, 0xC0));

  // A glow has three stops at 0, 0.45 and 1, with alpha falling 1, 0.42, 0. Each stop keeps the
  // drawn colour's red, green and blue.
  const GradientStops stops = canvas_glow_stops(still);
  const float positions[] = {0.0f, 0.45f, 1.0f};
  const float alphas[] = {1.0f, 0.42f, 0.0f};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(stops[i].position, positions[i]);
    expect_color(stops[i].color, ColorF{still.r, still.g, still.b, alphas[i]});
  }
}

}  // namespace
}  // namespace orvel
