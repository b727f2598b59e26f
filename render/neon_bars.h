// Neon Bars without any drawing: the size and pixels of the bar sprite (one bar slot
// rendered once on the CPU), which bands each slot shows, which sprite rows go where
// each frame, and the bar-area outline of the studio's edit overlay.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "render/palette.h"
#include "render/scene_frame.h"
#include "settings/settings_record.h"

namespace orvel {

struct BarSpriteSize {
  std::uint32_t width = 0;   // Ws: one bar slot, 12..1024 pixels
  std::uint32_t height = 0;  // Ht: segment height times BarSegments, at most 8192 rows
  bool operator==(const BarSpriteSize&) const = default;
};

// The sprite matching the bar slot and segment pitch of a W x H target.
BarSpriteSize bar_sprite_size(const BarSettings& bars, float width, float height);
// The stored sprite can be drawn again: same size and same look (a palette change
// drops the sprite instead, so colours need no key here).
bool bar_sprite_is_current(const BarSpriteSize& storedSize, const BarSettings& storedKey,
                           const BarSpriteSize& wantedSize, const BarSettings& wanted);

// Fixed colours of the sprite: the right side darkens towards shade, the upper edge
// of every lit segment lightens towards highlight.
inline constexpr ColorF kBarShade{5.0f / 255.0f, 8.0f / 255.0f, 14.0f / 255.0f, 1.0f};
inline constexpr ColorF kBarHighlight{228.0f / 255.0f, 242.0f / 255.0f, 1.0f, 1.0f};

// Fills size.width * size.height premultiplied BGRA pixels (0xAARRGGBB words), rows top
// down; colours from palette colours a and b along the gradient of the palette key.
void shade_bar_sprite(const BarSettings& bars, const BarSpriteSize& size, const ColorF& a, const ColorF& b,
                      const PaletteKey& gradient, std::span<std::uint32_t> pixels);

// The band slot i shows: ReverseOrder puts the treble on the left, slots stay in place.
std::uint32_t bar_band(const BarSettings& bars, std::uint32_t slot);
// Up to 32 bars take the loudest of their bands; more bars interpolate between
// neighbouring bands so that the last bar shows band 31 exactly.
float bar_level(const BandLevels& levels, std::uint32_t barCount, std::uint32_t band);

struct BarGeometry {
  float baseline = 0.0f;       // bars grow away from it
  float left = 0.0f;           // of slot 0
  float pitch = 0.0f;          // slot width
  float segment = 0.0f;        // segment height on the canvas
  float spriteSegment = 0.0f;  // segment height in sprite rows
  float spriteHeight = 0.0f;   // in sprite rows
  float idle = 0.0f;           // fraction of the bar lit in silence
  std::uint32_t segments = 1;
  // Up from the baseline, down from it (a mirror image about the baseline), or both.
  std::uint32_t passCount = 1;
  std::array<bool, 2> mirrored{};
};
BarGeometry bar_geometry(const BarSettings& bars, const BarSpriteSize& sprite);

// One crop of the sprite: rows sourceTop..sourceBottom over the full sprite width,
// stretched into dest at the given opacity.
struct BarDraw {
  float sourceTop = 0.0f;
  float sourceBottom = 0.0f;
  RectF dest;
  float opacity = 0.0f;
  bool operator==(const BarDraw&) const = default;
};
// The lit whole segments, then the next segment faded in by the lit fraction.
struct BarSlotDraws {
  std::array<BarDraw, 2> items{};
  std::size_t count = 0;
};
BarSlotDraws plan_bar_slot(const BarGeometry& geometry, std::uint32_t slot, float level);

// The studio's handles on the bar area: two outlines and four squares at the edge midpoints.
struct BarAreaOverlay {
  RectF area;
  std::array<RectF, 4> handles;  // left, right, top, bottom
};
BarAreaOverlay bar_area_overlay(const BarSettings& bars);
inline constexpr ColorF kOverlayShadow{12.0f / 255.0f, 23.0f / 255.0f, 35.0f / 255.0f, 0.9f};
inline constexpr ColorF kOverlayLine{1.0f, 1.0f, 1.0f, 0.9f};
inline constexpr float kOverlayShadowWidth = 5.0f;
inline constexpr float kOverlayLineWidth = 2.0f;
inline constexpr float kOverlayHandleHalf = 5.0f;

}  // namespace orvel
