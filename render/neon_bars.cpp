/*
 * Renders the neon bar visualizer from one software-shaded sprite holding a full-height bar.
 * bar_sprite_size sizes it from the bar area, and bar_sprite_is_current tells whether the stored
 * sprite can stay or shade_bar_sprite must redraw it. Each frame bar_geometry is computed once.
 * Then each slot picks its band with bar_band, its level with bar_level, and its sprite crops with
 * plan_bar_slot. bar_area_overlay gives the bar area and four handles on the midpoints of its
 * edges.
 */
#include "render/neon_bars.h"

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

// Edges are stored unsigned; their differences are taken signed.
float percent_span(std::uint32_t low, std::uint32_t high) {
  // Edges 80 and 20 give -60 instead of wrapping to a huge unsigned value.
  return static_cast<float>(static_cast<std::int32_t>(high) - static_cast<std::int32_t>(low));
}

std::uint32_t pack_premultiplied(float alpha, const ColorF& c) {
  // Rounds to nearest and premultiplies each channel by alpha.
  const auto channel = [alpha](float v) { return static_cast<std::uint32_t>(std::floor(255.0f * alpha * v + 0.5f)); };
  const auto a = static_cast<std::uint32_t>(std::floor(255.0f * alpha + 0.5f));
  return (a << 24) | (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b);
}

}  // namespace

BarSpriteSize bar_sprite_size(const BarSettings& bars, float width, float height) {
  // A mirrored bar fills each half, so one sprite covers half the area.
  float area = height * percent_span(bars.BarTop, bars.BarBottom) / 100.0f;
  if (bars.BarDirection == static_cast<std::uint32_t>(BarDirection::Mirrored)) area /= 2.0f;
  const float segmentPitch = area / static_cast<float>(bars.BarSegments);
  const float barPitch =
      width * percent_span(bars.BarLeft, bars.BarRight) / (100.0f * static_cast<float>(bars.BarCount));

  BarSpriteSize size;
  // At least 12 and at most 1024 pixels wide, rounded up. 1920 wide, 0..100 %, with 64 bars gives
  // 30.
  size.width = barPitch < 12.0f ? 12u : static_cast<std::uint32_t>(std::ceil(std::min(1024.0f, barPitch)));
  // Keeps the sprite at most 8192 rows. Ten segments allow 819 rows each, 8190 in all.
  const float tallest = static_cast<float>(8192u / bars.BarSegments);
  const std::uint32_t segmentHeight =
      segmentPitch < 8.0f ? 8u : static_cast<std::uint32_t>(std::ceil(std::min(tallest, segmentPitch)));
  // A whole number of rows per segment keeps segment boundaries on pixel rows.
  size.height = segmentHeight * bars.BarSegments;
  return size;
}

bool bar_sprite_is_current(const BarSpriteSize& storedSize, const BarSettings& storedKey,
                           const BarSpriteSize& wantedSize, const BarSettings& wanted) {
  // Only the size and these four settings are compared.
  return storedSize == wantedSize && storedKey.BarSegments == wanted.BarSegments &&
         storedKey.BarWidth == wanted.BarWidth && storedKey.SegmentFill == wanted.SegmentFill &&
         storedKey.BarGlow == wanted.BarGlow;
}

void shade_bar_sprite(const BarSettings& bars, const BarSpriteSize& size, const ColorF& a, const ColorF& b,
                      const PaletteKey& gradient, std::span<std::uint32_t> pixels) {
  const std::uint32_t segments = bars.BarSegments;
  const std::uint32_t segmentRows = size.height / segments;
  const float ws = static_cast<float>(size.width);
  const float hs = static_cast<float>(segmentRows);
  const float ht = static_cast<float>(size.height);
  // BarWidth and SegmentFill are percents of the cell. A 30-pixel-wide cell at BarWidth 60 is lit
  // 9 pixels each side of centre.
  const float halfLitWidth = static_cast<float>(bars.BarWidth) * ws / 200.0f;
  const float halfLitHeight = static_cast<float>(bars.SegmentFill) * hs / 200.0f;
  const float glowFalloffX = std::max(1.0f, 0.085f * ws);
  const float glowFalloffY = std::max(1.0f, 0.16f * hs);
  const float highlightDepth = std::max(1.0f, 0.15f * hs);
  const float glowStrength = 0.0036f * static_cast<float>(bars.BarGlow);
  const bool continuous = segments == 1;

  for (std::uint32_t y = 0; y < size.height; ++y) {
    const std::uint32_t n = y / segmentRows;
    const std::uint32_t r = y % segmentRows;
    // One colour per segment, or a smooth gradient for a single continuous bar; the
    // top of the sprite is the gradient's end.
    const float v =
        continuous ? static_cast<float>(y) / (ht - 1.0f) : static_cast<float>(n) / static_cast<float>(segments - 1);
    const ColorF c0 = palette_color_at(a, b, gradient, 100.0f * (1.0f - v), 1.0f);
    const float dy = static_cast<float>(r) + 0.5f - hs / 2.0f;
    // vy and vx are signed distances to the lit rectangle's edge, positive inside. Adding 0.5 and
    // clamping gives a one-pixel anti-aliased edge.
    const float vy = halfLitHeight - std::fabs(dy);
    float highlight = 0.0f;
    if (!continuous) {
      // The highlight is 0.2 at the lit top edge of each segment and fades to 0 over
      // highlightDepth rows.
      const float q = 1.0f - (halfLitHeight + dy) / highlightDepth;
      highlight = q < 0.0f ? 0.0f : 0.2f * std::min(1.0f, q);
    }
    // Glow grows only outside the lit part. A continuous bar has no vertical glow because it has
    // no gaps between segments.
    const float glowY = continuous ? 0.0f : std::max(0.0f, -vy) / glowFalloffY;
    const float brightest = std::max({c0.r, c0.g, c0.b});

    std::uint32_t* row = pixels.data() + static_cast<std::size_t>(y) * size.width;
    for (std::uint32_t x = 0; x < size.width; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - ws / 2.0f;
      const float vx = halfLitWidth - std::fabs(dx);
      const float d = continuous ? vx : std::min(vx, vy);
      const float coverage = std::clamp(d + 0.5f, 0.0f, 1.0f);
      const float glowX = std::max(0.0f, -vx) / glowFalloffX;
      // BarGlow 100 gives 0.36 at the lit edge, falling with squared distance beyond it.
      const float glow = glowStrength / (1.0f + glowX * glowX + glowY * glowY);
      // across runs from 0 at the left of the lit part to 1 at its right, so the shade deepens to
      // 17 % toward the right.
      const float across = std::clamp(0.5f * (dx / std::max(1.0f, halfLitWidth) + 1.0f), 0.0f, 1.0f);
      const ColorF c1 = lerp_color(c0, kBarShade, 0.17f * across * across * coverage, 1.0f);
      const ColorF c2 = lerp_color(c1, kBarHighlight, coverage * highlight * brightest, 1.0f);
      // Alpha is whichever is stronger, glow or coverage, so the glow never dims the lit part.
      row[x] = pack_premultiplied(std::max(glow, coverage), c2);
    }
  }
}

std::uint32_t bar_band(const BarSettings& bars, std::uint32_t slot) {
  // With BarCount 10 and ReverseOrder on, slot 0 reads band 9.
  return bars.ReverseOrder == 1 ? bars.BarCount - 1 - slot : slot;
}

float bar_level(const BandLevels& levels, std::uint32_t barCount, std::uint32_t band) {
  constexpr std::uint32_t bands = kBandCount;
  // Fewer bars than bands: each bar takes the loudest band of its group. With 32 bands and 10
  // bars, bar 3 covers bands 9 to 11 and bar 9 covers 28 to 31.
  if (barCount <= bands) {
    const std::uint32_t first = bands * band / barCount;
    const std::uint32_t last = (bands * band + bands) / barCount - 1;
    return *std::max_element(levels.begin() + first, levels.begin() + last + 1);
  }
  // More bars than bands: interpolate between neighbouring bands. With 64 bars, bar 10 gives f =
  // 4.92, blending bands 4 and 5. The last bar gives f = 31, and i1 is held at 31.
  const float f = static_cast<float>((bands - 1) * band) / static_cast<float>(barCount - 1);
  const auto i0 = static_cast<std::uint32_t>(std::floor(f));
  const std::uint32_t i1 = std::min(i0, bands - 2) + 1;
  return lerp(levels[i0], levels[i1], f - static_cast<float>(i0));
}

BarGeometry bar_geometry(const BarSettings& bars, const BarSpriteSize& sprite) {
  const float top = static_cast<float>(bars.BarTop) * kUnitsPerPercentY;
  const float bottom = static_cast<float>(bars.BarBottom) * kUnitsPerPercentY;
  float height = bottom - top;

  BarGeometry g;
  // Up is the default and grows from the bottom. Down grows from the top with the first pass
  // flipped. Mirrored draws two half-height passes from the middle, the second flipped.
  switch (static_cast<BarDirection>(bars.BarDirection)) {
    case BarDirection::Down:
      g.baseline = top;
      g.mirrored = {true, false};
      break;
    case BarDirection::Mirrored:
      g.baseline = (top + bottom) / 2.0f;
      height /= 2.0f;
      g.passCount = 2;
      g.mirrored = {false, true};
      break;
    default:
      g.baseline = bottom;
      break;
  }
  g.segments = bars.BarSegments;
  g.left = static_cast<float>(bars.BarLeft) * kUnitsPerPercentX;
  g.pitch = kUnitsPerPercentX * percent_span(bars.BarLeft, bars.BarRight) / static_cast<float>(bars.BarCount);
  g.segment = height / static_cast<float>(bars.BarSegments);
  g.spriteHeight = static_cast<float>(sprite.height);
  g.spriteSegment = g.spriteHeight / static_cast<float>(bars.BarSegments);
  // IdleHeight is the percent of the bar lit at silence.
  g.idle = static_cast<float>(bars.IdleHeight) / 100.0f;
  return g;
}

BarSlotDraws plan_bar_slot(const BarGeometry& g, std::uint32_t slot, float level) {
  // Opacity is 0.45 at silence and full from level 1/6 up.
  const float opacity = 0.45f + 0.55f * std::min(1.0f, 6.0f * level);
  // With 10 segments, IdleHeight 5 and level 0.5, 5.25 segments are lit.
  const float lit = static_cast<float>(g.segments) * lerp(g.idle, 1.0f, level);
  const float x = g.left + static_cast<float>(slot) * g.pitch;
  const float ht = g.spriteHeight;
  // Sprite rows are counted up from the sprite's bottom, and the target rectangle rises from the
  // baseline by the same number of segments.
  const auto crop = [&](float fromSegment, float toSegment, float alpha) {
    return BarDraw{ht - toSegment * g.spriteSegment, ht - fromSegment * g.spriteSegment,
                   RectF{x, g.baseline - toSegment * g.segment, x + g.pitch, g.baseline - fromSegment * g.segment},
                   alpha};
  };

  BarSlotDraws draws;
  if (g.segments == 1) {
    // A continuous bar is cropped at exactly the lit height.
    if (lit > 0.001f) draws.items[draws.count++] = crop(0.0f, lit, opacity);
    return draws;
  }
  const float full = std::floor(lit);
  if (full > 0.0f) draws.items[draws.count++] = crop(0.0f, full, opacity);
  // The topmost segment fades in with the fraction of it that is lit.
  const float fraction = lit - full;
  // With 5.25 lit, five full segments are drawn and the sixth at a quarter of the opacity. full <
  // segments stops a crop past the top segment.
  if (fraction > 0.005f && full < static_cast<float>(g.segments)) {
    draws.items[draws.count++] = crop(full, full + 1.0f, opacity * fraction);
  }
  return draws;
}

BarAreaOverlay bar_area_overlay(const BarSettings& bars) {
  BarAreaOverlay overlay;
  // The area is converted from percents to design units.
  overlay.area = RectF{
      static_cast<float>(bars.BarLeft) * kUnitsPerPercentX, static_cast<float>(bars.BarTop) * kUnitsPerPercentY,
      static_cast<float>(bars.BarRight) * kUnitsPerPercentX, static_cast<float>(bars.BarBottom) * kUnitsPerPercentY};
  const RectF& a = overlay.area;
  const float midX = (a.left + a.right) / 2.0f;
  const float midY = (a.top + a.bottom) / 2.0f;
  const auto square = [](float cx, float cy) {
    return RectF{cx - kOverlayHandleHalf, cy - kOverlayHandleHalf, cx + kOverlayHandleHalf, cy + kOverlayHandleHalf};
  };
  // Handles in the order left, right, top, bottom, each centred on an edge's midpoint.
  overlay.handles = {square(a.left, midY), square(a.right, midY), square(midX, a.top), square(midX, a.bottom)};
  return overlay;
}

}  // namespace orvel
