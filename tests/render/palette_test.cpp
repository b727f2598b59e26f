/*
 * Tests how palette colours are chosen and spread along the gradient. palette_key_for gathers the
 * look settings, preset index, player kind and accent into a PaletteKey. plan_palette turns that
 * key into the base colour pair, a working pair a and b, and stop lists for the palette brush, the
 * orbs and the backdrop. lerp, lerp_color and palette_color_at are the blending helpers those
 * stops rely on. palette_is_current compares two keys, so a rebuild happens only when an input
 * that affects the colours changes.
 */
#include "render/palette.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/render/color_checks.h"

namespace orvel {
namespace {

using test::expect_color;
using test::rgb8;

// Builds an expected stop colour: a blend of a towards b at t, with alpha given separately.
ColorF mix(const ColorF& a, const ColorF& b, float t, float alpha) {
  return ColorF{a.r + t * (b.r - a.r), a.g + t * (b.g - a.g), a.b + t * (b.b - a.b), alpha};
}

// A player kind and accent of 0 mean neither is set, which leaves the preset colours in place.
PalettePlan plan_for(const LookSettings& look, std::uint32_t preset, std::uint32_t player = 0,
                     std::uint32_t accent = 0) {
  return plan_palette(palette_key_for(look, preset, player, accent));
}

TEST(Lerp, ExactEndsAndNoOvershoot) {
  EXPECT_EQ(lerp(0.1f, 0.7f, 0.0f), 0.1f);
  EXPECT_EQ(lerp(0.1f, 0.7f, 1.0f), 0.7f);
  EXPECT_EQ(lerp(-2.0f, 3.0f, 1.0f), 3.0f);
  EXPECT_FLOAT_EQ(lerp(0.2f, 1.0f, 0.3f), 0.44f);
  EXPECT_FLOAT_EQ(lerp(-1.0f, 1.0f, 0.25f), -0.5f);
  // Past the end, never beyond b in the direction of travel.
  EXPECT_FLOAT_EQ(lerp(1.0f, 2.0f, 2.0f), 3.0f);
  // Steps of 1/64 check that rounding inside lerp never carries the result past the end value.
  for (float t = 0.0f; t <= 1.0f; t += 1.0f / 64) {
    EXPECT_LE(lerp(0.3f, 0.9f, t), 0.9f);
    EXPECT_GE(lerp(0.9f, 0.3f, t), 0.3f);
  }
  // The colour channels blend at 0.5, so 255 / 2 / 255 = 0.5 and 51 / 2 / 255 = 0.1. Alpha is
  // taken from the last argument, 0.4, not from the inputs.
  const ColorF c = lerp_color(rgb8(0, 0, 0, 0.2f), rgb8(255, 51, 102, 0.9f), 0.5f, 0.4f);
  expect_color(c, ColorF{0.5f, 0.1f, 0.2f, 0.4f});
}

TEST(Palette, PresetsAndSettingsColoursFeedTheBaseColours) {
  struct Case {
    const char* name;
    std::uint32_t preset;
    std::uint8_t custom, dynamic, solid;
    ColorF a, b;
  };
  LookSettings base;
  // Read only when Custom is on and Dynamic is off; SolidColor uses GradientFrom for both ends.
  base.GradientFrom = make_colorref(0x11, 0x22, 0x33);
  base.GradientTo = make_colorref(0xAA, 0xBB, 0xCC);
  const Case cases[] = {
      {"Electric Cyan", 0, 0, 0, 0, rgb8(0x11, 0x43, 0xC5), rgb8(0x24, 0xFF, 0xD8)},
      {"Black to White", 1, 0, 0, 0, rgb8(0, 0, 0), rgb8(0xFF, 0xFF, 0xFF)},
      {"Light Grey to Dark Grey", 2, 0, 0, 0, rgb8(0xD0, 0xD0, 0xD0), rgb8(0x3B, 0x3B, 0x3B)},
      {"Violet to Pink", 3, 0, 0, 0, rgb8(0x40, 0x14, 0xAA), rgb8(0xFF, 0x62, 0xCB)},
      {"Amber to Coral", 4, 0, 0, 0, rgb8(0xFF, 0xC2, 0x4E), rgb8(0xFF, 0x54, 0x88)},
      {"custom colours read red from the low byte", 3, 1, 0, 0, rgb8(0x11, 0x22, 0x33), rgb8(0xAA, 0xBB, 0xCC)},
      {"custom with dynamic uses the preset", 3, 1, 1, 0, rgb8(0x40, 0x14, 0xAA), rgb8(0xFF, 0x62, 0xCB)},
      {"solid colour is GradientFrom twice", 0, 1, 0, 1, rgb8(0x11, 0x22, 0x33), rgb8(0x11, 0x22, 0x33)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LookSettings look = base;
    look.Custom = c.custom;
    look.Dynamic = c.dynamic;
    look.SolidColor = c.solid;
    const PalettePlan plan = plan_for(look, c.preset);
    expect_color(plan.baseA, c.a);
    expect_color(plan.baseB, c.b);
    // With no player and no accent, the working pair equals the base pair.
    expect_color(plan.a, c.a);
    expect_color(plan.b, c.b);
  }
}

TEST(Palette, PlayerPairsAndCoverAccentOverrideTheColours) {
  struct Case {
    const char* name;
    std::uint32_t player, accent;
    ColorF a, b;
  };
  const Case cases[] = {
      {"Spotify", 1, 0, rgb8(0x08, 0x3D, 0x26), rgb8(0x62, 0xF7, 0xA0)},
      {"Apple Music", 2, 0, rgb8(0x52, 0x10, 0x2C), rgb8(0xFF, 0x8B, 0xA5)},
      {"YouTube Music", 3, 0, rgb8(0x50, 0x14, 0x15), rgb8(0xFF, 0x78, 0x6D)},
      {"an unknown kind takes the last row", 9, 0, rgb8(0x28, 0x25, 0x21), rgb8(0xEC, 0xE3, 0xD7)},
      {"an accent beats the player", 1, 0x336699, ColorF{0.066f, 0.132f, 0.198f, 1}, ColorF{0.44f, 0.58f, 0.72f, 1}},
      {"no player and no accent: the preset", 0, 0, rgb8(0x11, 0x43, 0xC5), rgb8(0x24, 0xFF, 0xD8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PalettePlan plan = plan_for(LookSettings{}, 0, c.player, c.accent);
    expect_color(plan.a, c.a);
    expect_color(plan.b, c.b);
    // The backdrop keeps the preset's own colours whatever tints the rest.
    expect_color(plan.baseA, rgb8(0x11, 0x43, 0xC5));
    // The first backdrop stop is a blend of the base pair, not of the tinted pair.
    expect_color(plan.backdrop[0].color, mix(plan.baseA, plan.baseB, 0.46f, 0.26f));
  }
}

TEST(Palette, BrushStopsFollowTheGradientGeometry) {
  const ColorF a = rgb8(0x11, 0x43, 0xC5), b = rgb8(0x24, 0xFF, 0xD8);
  const PalettePlan defaults = plan_for(LookSettings{}, 0);
  // With the default start, end and midpoint, the brush stops sit at 0, 0.5 and 1.
  EXPECT_FLOAT_EQ(defaults.palette[0].position, 0.0f);
  EXPECT_FLOAT_EQ(defaults.palette[1].position, 0.5f);
  EXPECT_FLOAT_EQ(defaults.palette[2].position, 1.0f);
  expect_color(defaults.palette[1].color, mix(a, b, 0.5f, 1.0f));
  // Orbs read the gradient at 92, 60 and 25 percent.
  expect_color(defaults.orb[0].color, mix(a, b, 0.92f, 0.85f));
  expect_color(defaults.orb[1].color, mix(a, b, 0.60f, 0.37f));
  expect_color(defaults.orb[2].color, mix(a, b, 0.25f, 0.0f));
  EXPECT_FLOAT_EQ(defaults.orb[1].position, 0.52f);
  expect_color(defaults.backdrop[1].color, mix(a, b, 0.27f, 0.14f));
  expect_color(defaults.backdrop[2].color, mix(a, b, 0.12f, 0.0f));
  EXPECT_FLOAT_EQ(defaults.backdrop[1].position, 0.42f);

  LookSettings narrow;
  narrow.GradientStart = 40;
  narrow.GradientEnd = 60;
  narrow.GradientMidpoint = 20;
  const PalettePlan n = plan_for(narrow, 0);
  EXPECT_FLOAT_EQ(n.palette[0].position, 0.4f);
  // The middle stop sits at the midpoint's share of the way between start and end.
  EXPECT_FLOAT_EQ(n.palette[1].position, 0.44f);  // lerp(0.4, 0.6, 0.2)
  EXPECT_FLOAT_EQ(n.palette[2].position, 0.6f);
  // Orbs read the gradient at fixed percents: 92 and 60 are at or past the end (60), so they get
  // b, and 25 is before the start (40), so it gets a.
  expect_color(n.orb[0].color, mix(a, b, 1.0f, 0.85f));
  expect_color(n.orb[1].color, mix(a, b, 1.0f, 0.37f));
  expect_color(n.orb[2].color, mix(a, b, 0.0f, 0.0f));
}

TEST(Palette, TheMidpointMapsToTheMiddleOfTheBlend) {
  PaletteKey key;
  key.gradientMidpoint = 25;
  const ColorF a = rgb8(0, 0, 0), b = rgb8(255, 255, 255);
  // With the midpoint at 25, position 25 is the middle of the blend. 12.5 is halfway up to the
  // midpoint, which gives 0.25. 62.5 is halfway from 25 to 100, which gives 0.75.
  EXPECT_NEAR(palette_color_at(a, b, key, 25.0f, 1.0f).r, 0.5f, 1e-6f);
  EXPECT_NEAR(palette_color_at(a, b, key, 12.5f, 1.0f).r, 0.25f, 1e-6f);
  EXPECT_NEAR(palette_color_at(a, b, key, 62.5f, 1.0f).r, 0.75f, 1e-6f);
  // Past 100, the colour holds at b, and alpha comes from the argument.
  EXPECT_EQ(palette_color_at(a, b, key, 130.0f, 0.3f), (ColorF{1, 1, 1, 0.3f}));
}

TEST(Palette, KeyIsCurrentExactlyWhileItsInputsStay) {
  LookSettings custom;
  custom.Custom = 1;
  const PaletteKey base = palette_key_for(LookSettings{}, 2, 1, 0);
  const PaletteKey customBase = palette_key_for(custom, 2, 1, 0);
  // A default key differs from any built key, so the first frame always builds a palette.
  EXPECT_FALSE(palette_is_current(PaletteKey{}, base)) << "a fresh record builds the first palette";
  EXPECT_TRUE(palette_is_current(base, base));

  struct Case {
    std::string name;
    bool custom;
    // Each case edits one input: look, preset, player or accent, in that order.
    void (*change)(LookSettings&, std::uint32_t&, std::uint32_t&, std::uint32_t&);
    bool current;
  };
  const Case cases[] = {
      {"preset index", false, [](LookSettings&, std::uint32_t& p, std::uint32_t&, std::uint32_t&) { p = 3; }, false},
      {"player kind", false, [](LookSettings&, std::uint32_t&, std::uint32_t& k, std::uint32_t&) { k = 2; }, false},
      {"accent", false, [](LookSettings&, std::uint32_t&, std::uint32_t&, std::uint32_t& a) { a = 0x102030; }, false},
      {"gradient start", false,
       [](LookSettings& l, std::uint32_t&, std::uint32_t&, std::uint32_t&) { l.GradientStart = 1; }, false},
      {"gradient end", false,
       [](LookSettings& l, std::uint32_t&, std::uint32_t&, std::uint32_t&) { l.GradientEnd = 99; }, false},
      {"midpoint", false,
       [](LookSettings& l, std::uint32_t&, std::uint32_t&, std::uint32_t&) { l.GradientMidpoint = 51; }, false},
      {"custom colours unused by a preset", false,
       [](LookSettings& l, std::uint32_t&, std::uint32_t&, std::uint32_t&) {
         l.GradientFrom = 5;
         l.GradientTo = 6;
       },
       true},
      {"background", false, [](LookSettings& l, std::uint32_t&, std::uint32_t&, std::uint32_t&) { l.Background = 7; },
       true},
      {"custom from", true, [](LookSettings& l, std::uint32_t&, std::uint32_t&, std::uint32_t&) { l.GradientFrom = 5; },
       false},
      {"custom to", true, [](LookSettings& l, std::uint32_t&, std::uint32_t&, std::uint32_t&) { l.GradientTo = 5; },
       false},
      {"solid colour", true, [](LookSettings& l, std::uint32_t&, std::uint32_t&, std::uint32_t&) { l.SolidColor = 1; },
       false},
      {"preset index unused by custom colours", true,
       [](LookSettings&, std::uint32_t& p, std::uint32_t&, std::uint32_t&) { p = 4; }, true},
      {"custom turned off", true, [](LookSettings& l, std::uint32_t&, std::uint32_t&, std::uint32_t&) { l.Custom = 0; },
       false},
      {"dynamic turned on", true,
       [](LookSettings& l, std::uint32_t&, std::uint32_t&, std::uint32_t&) { l.Dynamic = 1; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LookSettings look = c.custom ? custom : LookSettings{};
    // The same inputs base and customBase were built from, so only the case's change can make the
    // keys differ.
    std::uint32_t preset = 2, player = 1, accent = 0;
    c.change(look, preset, player, accent);
    EXPECT_EQ(palette_is_current(c.custom ? customBase : base, palette_key_for(look, preset, player, accent)),
              c.current);
  }
}

}  // namespace
}  // namespace orvel
