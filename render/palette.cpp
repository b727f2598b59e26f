/*
 * Turns look settings, the preset index and the frame's player kind and accent into a palette key,
 * compares keys so brushes are rebuilt only on a change, and plans the two colours and the stops
 * of the palette, orb and backdrop gradients from a key.
 */
#include "render/palette.h"

#include <algorithm>

namespace orvel {

float lerp(float a, float b, float t) {
  // When a and b differ in sign or one is zero, this form gives a exactly at t = 0 and b exactly
  // at t = 1.
  if ((a <= 0.0f && b >= 0.0f) || (a >= 0.0f && b <= 0.0f)) return t * b + (1.0f - t) * a;
  if (t == 1.0f) return b;
  const float x = a + t * (b - a);
  // The result is held at b on the far side: for t <= 1 it never passes b, for t > 1 it never
  // falls short of it. lerp(0.2, 1.0, 0.3) gives 0.44.
  return (t > 1.0f) == (b > a) ? std::max(b, x) : std::min(b, x);
}

ColorF lerp_color(const ColorF& a, const ColorF& b, float t, float alpha) {
  return ColorF{lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), alpha};
}

ColorF color_from_rgb(std::uint32_t rrggbb) {
  return ColorF{static_cast<float>((rrggbb >> 16) & 0xFF) / 255.0f, static_cast<float>((rrggbb >> 8) & 0xFF) / 255.0f,
                static_cast<float>(rrggbb & 0xFF) / 255.0f, 1.0f};
}

ColorF color_from_colorref(ColorRef c) {
  return ColorF{color_red(c) / 255.0f, color_green(c) / 255.0f, color_blue(c) / 255.0f, 1.0f};
}

ColorPair player_palette(std::uint32_t playerKind) {
  // Kinds 1, 2, 3 take rows 0, 1, 2; kind 0 also reads row 0, and any kind from 4 up reads the
  // last row.
  const std::size_t row = std::min<std::size_t>(playerKind == 0 ? 0 : playerKind - 1, kPlayerPalettes.size() - 1);
  return kPlayerPalettes[row];
}

PaletteKey palette_key_for(const LookSettings& look, std::uint32_t presetIndex, std::uint32_t playerKind,
                           std::uint32_t accent) {
  // The user's colours apply only when custom is on and dynamic colouring is off.
  const bool custom = look.Custom == 1 && look.Dynamic == 0;
  // An index past the table reads as the first preset rather than past its end.
  const std::uint32_t preset = presetIndex < kPresetGradients.size() ? presetIndex : 0;
  PaletteKey key;
  key.preset = custom ? kCustomPreset : static_cast<std::int32_t>(preset);
  key.playerKind = playerKind;
  key.accent = accent;
  key.gradientStart = static_cast<std::int32_t>(look.GradientStart);
  key.gradientEnd = static_cast<std::int32_t>(look.GradientEnd);
  key.gradientMidpoint = static_cast<std::int32_t>(look.GradientMidpoint);
  key.from = look.GradientFrom;
  // A solid colour repeats the start colour, so both ends of the gradient match.
  key.to = look.SolidColor == 1 ? look.GradientFrom : look.GradientTo;
  return key;
}

bool palette_is_current(const PaletteKey& stored, const PaletteKey& wanted) {
  if (stored.preset != wanted.preset || stored.playerKind != wanted.playerKind || stored.accent != wanted.accent) {
    return false;
  }
  if (wanted.preset == kCustomPreset && (stored.from != wanted.from || stored.to != wanted.to)) return false;
  return stored.gradientStart == wanted.gradientStart && stored.gradientEnd == wanted.gradientEnd &&
         stored.gradientMidpoint == wanted.gradientMidpoint;
}

ColorF palette_color_at(const ColorF& a, const ColorF& b, const PaletteKey& key, float percent, float alpha) {
  const float span = static_cast<float>(key.gradientEnd - key.gradientStart);
  // u is the fraction from gradient start to end, clamped to 0..1.
  const float u = std::clamp((percent - static_cast<float>(key.gradientStart)) / span, 0.0f, 1.0f);
  const float m = static_cast<float>(key.gradientMidpoint) / 100.0f;
  // The midpoint maps to the middle of the blend, as on the palette brush.
  const float t = u <= m ? 0.5f * u / m : 0.5f + 0.5f * (u - m) / (1.0f - m);
  return lerp_color(a, b, t, alpha);
}

namespace {

// The cover accent darkened for the start and lifted 30 % towards white for the end.
void accent_colors(std::uint32_t accent, ColorF& a, ColorF& b) {
  const ColorF c = color_from_rgb(accent);
  // Accent 0x3366CC is (0.2, 0.4, 0.8): the start becomes (0.066, 0.132, 0.264) and the end (0.44,
  // 0.58, 0.86).
  a = ColorF{0.33f * c.r, 0.33f * c.g, 0.33f * c.b, 1.0f};
  b = ColorF{lerp(c.r, 1.0f, 0.3f), lerp(c.g, 1.0f, 0.3f), lerp(c.b, 1.0f, 0.3f), 1.0f};
}

}  // namespace

PalettePlan plan_palette(const PaletteKey& key) {
  PalettePlan plan;
  if (key.preset == kCustomPreset) {
    plan.baseA = color_from_colorref(key.from);
    plan.baseB = color_from_colorref(key.to);
  } else {
    // The preset is clamped into the five-row table, so a fresh key with preset -1 reads row 0.
    const ColorPair& pair = kPresetGradients[static_cast<std::size_t>(std::clamp(key.preset, 0, 4))];
    plan.baseA = color_from_rgb(pair.from);
    plan.baseB = color_from_rgb(pair.to);
  }
  plan.a = plan.baseA;
  plan.b = plan.baseB;
  // A cover accent wins over the player pair; without either, a and b stay the base colours.
  if (key.accent != 0) {
    accent_colors(key.accent, plan.a, plan.b);
  } else if (key.playerKind != 0) {
    const ColorPair pair = player_palette(key.playerKind);
    plan.a = color_from_rgb(pair.from);
    plan.b = color_from_rgb(pair.to);
  }

  const float s = static_cast<float>(key.gradientStart) / 100.0f;
  const float e = static_cast<float>(key.gradientEnd) / 100.0f;
  const float m = static_cast<float>(key.gradientMidpoint) / 100.0f;
  // The middle stop holds the even blend of a and b at the midpoint between start and end: start
  // 10, end 90, midpoint 50 puts it at 0.5.
  plan.palette = {{{s, plan.a}, {lerp(s, e, m), lerp_color(plan.a, plan.b, 0.5f, 1.0f)}, {e, plan.b}}};
  // The orb fades outwards, reading the gradient at 92, 60 and 25 percent while its alpha falls
  // from 0.85 to 0.
  plan.orb = {{{0.0f, palette_color_at(plan.a, plan.b, key, 92.0f, 0.85f)},
               {0.52f, palette_color_at(plan.a, plan.b, key, 60.0f, 0.37f)},
               {1.0f, palette_color_at(plan.a, plan.b, key, 25.0f, 0.0f)}}};
  // The backdrop keeps the preset or custom colours while an accent tints the rest.
  plan.backdrop = {{{0.0f, lerp_color(plan.baseA, plan.baseB, 0.46f, 0.26f)},
                    {0.42f, lerp_color(plan.baseA, plan.baseB, 0.27f, 0.14f)},
                    {1.0f, lerp_color(plan.baseA, plan.baseB, 0.12f, 0.0f)}}};
  return plan;
}

}  // namespace orvel
