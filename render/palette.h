// The scene's two palette colours and the three gradients made from them, decided
// without any drawing: tables, interpolation, the cache key and the brush stops.
#pragma once

#include <array>
#include <cstdint>

#include "settings/settings_record.h"

namespace orvel {

// Channels 0..1, straight (not premultiplied) alpha; same layout as D2D1_COLOR_F.
struct ColorF {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
  bool operator==(const ColorF&) const = default;
};

// a + t (b - a) with exact end points, never overshooting b (the standard library's
// lerp rules, spelled out so every compiler gives the same result).
float lerp(float a, float b, float t);
// Channels interpolated at t; the alpha is given, not interpolated.
ColorF lerp_color(const ColorF& a, const ColorF& b, float t, float alpha);

ColorF color_from_rgb(std::uint32_t rrggbb);    // built-in tables and Track accents
ColorF color_from_colorref(ColorRef colorref);  // settings colours: red in the low byte

struct ColorPair {
  std::uint32_t from;  // 0xRRGGBB
  std::uint32_t to;
};

inline constexpr std::array<ColorPair, 5> kPresetGradients = {{
    {0x1143C5, 0x24FFD8},  // "Electric Cyan"
    {0x000000, 0xFFFFFF},  // "Black to White"
    {0xD0D0D0, 0x3B3B3B},  // "Light Grey to Dark Grey"
    {0x4014AA, 0xFF62CB},  // "Violet to Pink"
    {0xFFC24E, 0xFF5488},  // "Amber to Coral"
}};

// Spotify, Apple Music, YouTube Music, then the pair for any other non-zero kind.
inline constexpr std::array<ColorPair, 4> kPlayerPalettes = {{
    {0x083D26, 0x62F7A0},
    {0x52102C, 0xFF8BA5},
    {0x501415, 0xFF786D},
    {0x282521, 0xECE3D7},
}};
ColorPair player_palette(std::uint32_t playerKind);  // playerKind >= 1

inline constexpr std::int32_t kCustomPreset = 5;

// What the palette brushes were built from. A fresh key (preset -1) matches nothing.
struct PaletteKey {
  std::int32_t preset = -1;  // preset index, or kCustomPreset for the user's colours
  std::uint32_t playerKind = 0;
  std::uint32_t accent = 0;  // 0x00RRGGBB, 0 = none
  std::int32_t gradientStart = 0;
  std::int32_t gradientEnd = 100;
  std::int32_t gradientMidpoint = 50;
  ColorRef from = 0;
  ColorRef to = 0;  // GradientFrom again for a solid colour
  bool operator==(const PaletteKey&) const = default;
};

PaletteKey palette_key_for(const LookSettings& look, std::uint32_t presetIndex, std::uint32_t playerKind,
                           std::uint32_t accent);
// The custom colours count only while they are in use.
bool palette_is_current(const PaletteKey& stored, const PaletteKey& wanted);

struct GradientStop {
  float position = 0.0f;
  ColorF color;
  bool operator==(const GradientStop&) const = default;
};
using GradientStops = std::array<GradientStop, 3>;

// The linear palette brush runs from the canvas's lower left to its upper right.
inline constexpr float kPaletteAxisStartX = 60.0f, kPaletteAxisStartY = 450.0f;
inline constexpr float kPaletteAxisEndX = 900.0f, kPaletteAxisEndY = 105.0f;

struct PalettePlan {
  ColorF baseA, baseB;  // preset or custom colours
  ColorF a, b;          // after the accent or player override
  GradientStops palette;
  GradientStops orb;       // radial, unit radii
  GradientStops backdrop;  // radial, unit radii; from the base colours
};
PalettePlan plan_palette(const PaletteKey& key);

// The palette gradient read at p percent along its axis (gradient start, end and
// midpoint from the key), as the orbs and the bar sprite use it.
ColorF palette_color_at(const ColorF& a, const ColorF& b, const PaletteKey& key, float percent, float alpha);

}  // namespace orvel
