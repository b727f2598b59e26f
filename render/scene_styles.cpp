/*
 * Turns the band levels and style settings into per-frame plans for the ribbons, orbs and Retro
 * sun and grid, without drawing. Percent settings become fractions first. Ribbon and orb plans are
 * made one shape at a time by index. The Retro plan is built whole, with its stripes, converging
 * lines and cross lines.
 */
#include "render/scene_styles.h"

#include <algorithm>

namespace orvel {

namespace {

// 75 becomes 0.75.
float percent(std::uint32_t value) { return static_cast<float>(value) / 100.0f; }

// Aurora's thin outline over a fill, Neon's brighter, wider line without one.
struct RibbonLook {
  float glowWidth;
  float lineWidth;
  float lineOpacity;
};
// Both widths are multiplied by the Width setting, so Width 50 gives Aurora a 2.5-unit glow and a
// 0.55-unit line.
constexpr RibbonLook kAuroraLook{5.0f, 1.1f, 0.52f};
constexpr RibbonLook kNeonLook{8.0f, 2.3f, 0.9f};

}  // namespace

// Caps a configured count at the four fixed shapes; a count of 0 draws none.
std::uint32_t style_shape_count(std::uint32_t count) { return std::min(count, kStyleShapeCount); }

// Example: Motion 100 and band level 0.5 move the ribbon up 19 units. Aurora at Brightness 100
// with a bass level of 0.5 fills at 0.19 + 0.06 = 0.25 opacity. Each opacity is capped at 1.
RibbonDraw plan_ribbon(const BandLevels& levels, const RibbonParameters& ribbon, std::uint32_t k, bool strokedOnly) {
  const float brightness = percent(ribbon.Brightness);
  const float width = percent(ribbon.Width);
  const RibbonLook& look = strokedOnly ? kNeonLook : kAuroraLook;

  RibbonDraw d;
  // For k up to 3 the band index stays within 2..17.
  d.offsetY = -38.0f * levels[2 + 5 * k] * percent(ribbon.Motion);
  d.filled = !strokedOnly;
  if (d.filled) d.fillOpacity = std::min(1.0f, brightness * (0.19f + 0.12f * bass_level(levels)));
  d.glow = RibbonStroke{look.glowWidth * width, std::min(1.0f, brightness * 0.12f)};
  d.line = RibbonStroke{look.lineWidth * width, std::min(1.0f, brightness * look.lineOpacity)};
  return d;
}

// Example: orb 0 at Size 100 with a silent swell band has radiusX 285 and radiusY 210.9. Opacity
// falls 15 points per orb, so orb 3 at Brightness 100 gets 0.55.
OrbDraw plan_orb(const BandLevels& levels, const StyleParameters& params, std::uint32_t k) {
  const OrbPlace& place = kOrbs[k];
  OrbDraw d;
  d.centerX = place.x;
  d.centerY = place.y - 38.0f * levels[7 * k] * percent(params.ArtisticDrift);
  d.radiusX =
      place.radius * percent(params.ArtisticSize) * (1.0f + 0.26f * levels[7 * k + 1] * percent(params.ArtisticOrvel));
  d.radiusY = 0.74f * d.radiusX;
  d.opacity =
      std::min(1.0f, static_cast<float>(params.ArtisticBrightness) * (1.0f - 0.15f * static_cast<float>(k)) / 100.0f);
  return d;
}

RetroPlan plan_retro(const BandLevels& levels, const StyleParameters& params, const ColorF& a, const ColorF& b) {
  RetroPlan p;
  const float s = percent(params.RetroSunSize);
  p.unit = s;
  p.sunRadius = s * (113.0f + 19.0f * bass_level(levels) * percent(params.RetroSunOrvel));
  // RetroSunY 44 puts the sun's centre at 239. The signed cast turns values below 44 into an
  // upward shift rather than a wrapped unsigned number.
  p.sunY = 239.0f + static_cast<float>(static_cast<std::int32_t>(params.RetroSunY) - 44) * kUnitsPerPercentY;
  p.sunMask = circle_mask(kRetroSunX, p.sunY, p.sunRadius);

  // Stripes measured from the sun's centre in units of s; the gap under band i - 1
  // is i + 1 units, so the gaps widen towards the bottom.
  const float left = kRetroSunX - p.sunRadius;
  const float right = kRetroSunX + p.sunRadius;
  float end = 1.0f;
  // With s = 1 the rows run from the sun's top to 1 unit below its centre, then 3–18, 21–35,
  // 39–52, 56–69, 75–86 and 93–103 units. The last row runs from 111 units down to the sun's
  // bottom edge.
  p.bands[0] = RectF{left, p.sunY - p.sunRadius, right, p.sunY + end * s};
  for (int i = 1; i < kRetroBandCount - 1; ++i) {
    const float start = end + static_cast<float>(i + 1);
    end = 17.0f * static_cast<float>(i) + 1.0f;
    p.bands[i] = RectF{left, p.sunY + start * s, right, p.sunY + end * s};
  }
  p.bands[kRetroBandCount - 1] = RectF{left, p.sunY + (end + 8.0f) * s, right, p.sunY + p.sunRadius};

  // The last argument is the grid's strength scaled by band 8 and capped at 1: strength 100 over a
  // silent band gives 0.36.
  p.gridColor = lerp_color(
      a, b, 0.75f, std::min(1.0f, static_cast<float>(params.RetroGridStrength) * (0.36f + 0.3f * levels[8]) / 100.0f));
  p.horizonY = static_cast<float>(params.RetroHorizon) * kUnitsPerPercentY;
  const float g = percent(params.RetroGridSpacing);

  // A running single-precision sum, as the spacing accumulates across the canvas.
  float x0 = -1000.0f;
  // A spacing of 100 places lines every 105 units, 29 in all. A spacing of 50 places them every
  // 52.5 units, 58 in all.
  while (x0 < 2000.0f && p.convergingCount < kRetroMaxConvergingLines) {
    p.convergingX[p.convergingCount++] = x0;
    x0 += 105.0f * g;
  }
  // Rows grow quadratically below the horizon: at spacing 100 the ninth row lies 160 units under
  // it.
  for (int i = 0; i < kRetroCrossLineCount; ++i) {
    p.crossY[i] = p.horizonY + 2.5f * g * static_cast<float>(i * i);
  }
  return p;
}

}  // namespace orvel
