// The media widget's body without any drawing: its accent colour and glow, when it
// shows at all, which Track pixels may be uploaded and which part of them a cover
// shows, the vinyl disc's texture and the cassette's parts.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "render/media_widget_layout.h"
#include "render/palette.h"
#include "render/scene_frame.h"
#include "render/scene_primitives.h"
#include "settings/settings_record.h"

namespace orvel {

// CoverShape as a widget style; a value past the table draws as the disc.
WidgetStyle widget_style(std::uint32_t coverShape);

// Spotify, Apple Music, YouTube Music, then the accent of any other kind (0xRRGGBB).
inline constexpr std::array<std::uint32_t, 4> kPlayerAccents = {0x2ACB79, 0xFB526F, 0xFF3434, 0xC3BEB4};
std::uint32_t player_accent(std::uint32_t playerKind);

// The glow and progress colour: the cover's accent, else the player's, else the
// user's. The key holds 0xRRGGBB for the first two and CoverAccent with bit 24 set for
// the user's COLORREF, so the two byte orders never collide.
struct WidgetAccent {
  ColorF color;
  std::uint32_t glowKey = 0;
  bool operator==(const WidgetAccent&) const = default;
};
WidgetAccent widget_accent(const WidgetSettings& widget, const Track& track);

// A disc or a square cover needs its cover; a cassette shows an empty window instead.
bool widget_shown(const WidgetSettings& widget, const Track* track, bool coverReady);

using WidgetGlowStops = std::array<GradientStop, 4>;
WidgetGlowStops widget_glow_stops(const ColorF& accent);

struct WidgetGlow {
  bool drawn = false;
  float centerX = 0.0f;
  float centerY = 0.0f;
  float radiusX = 0.0f;
  float radiusY = 0.0f;
  float opacity = 0.0f;
};
WidgetGlow plan_widget_glow(const WidgetSettings& widget, const MediaWidgetLayout& layout);

// Covers are at most this many pixels on their long side.
inline constexpr std::uint32_t kMaxCoverSide = 512;
// Pixels that can be uploaded: both sides 1..512 and a buffer of at least
// width x height x 4 bytes. Anything else would read past the buffer or make a
// bitmap no producer makes.
bool cover_pixels_usable(const Track& track);

// The centred square of a width x height cover, in its pixels.
RectF centred_square_crop(std::uint32_t width, std::uint32_t height);
// A width x height image scaled evenly to fit inside area, centred in it.
RectF fit_inside(const RectF& area, float width, float height);

// The vinyl label: the cover clipped to a circle, turned with the disc. With the
// disc's texture drawn the label is 0.55 of the disc; without it the cover fills it.
inline constexpr float kVinylLabelScale = 0.55f;

inline constexpr std::uint32_t kVinylTextureSide = 512;
// Fills 512 x 512 premultiplied BGRA pixels (0xAARRGGBB words), rows top-down: a dark
// disc with a rim, twelve grooves and a fixed diagonal sheen, transparent outside.
void shade_vinyl_texture(std::span<std::uint32_t> pixels);

// The cassette reels turn three times as fast as the disc: radians.
float reel_phase(float discAngleDegrees);

// Body, label, ruled lines, notes, window, cover, tape strip and two reels with six
// teeth each: 29 parts.
using CassetteDrawing = PrimitiveList<29>;
// Centre, widget size S and the disc angle in degrees.
CassetteDrawing plan_cassette(float centerX, float centerY, float size, float discAngleDegrees);

}  // namespace orvel
