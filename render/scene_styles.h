// Aurora, Neon, Artistic and Retro without any drawing: how far each ribbon moves and
// how it is stroked, where each orb sits and how large it swells, and where the Retro
// sun's bands and grid lines go. All in canvas units; the motion comes from the band
// levels of the frame alone.
#pragma once

#include <array>
#include <cstdint>

#include "render/palette.h"
#include "render/scene_frame.h"
#include "settings/settings_record.h"

namespace orvel {

// Ribbons and orbs index four fixed shapes, so a count never reaches past them.
inline constexpr std::uint32_t kStyleShapeCount = 4;
std::uint32_t style_shape_count(std::uint32_t count);

struct RibbonStroke {
  float width = 0.0f;
  float opacity = 0.0f;
  bool operator==(const RibbonStroke&) const = default;
};

// One ribbon: moved up by its band, then (Aurora only) filled, then stroked twice,
// a wide faint glow under a thin line, all with the palette brush.
struct RibbonDraw {
  float offsetY = 0.0f;  // translation applied before the frame transform
  bool filled = false;
  float fillOpacity = 0.0f;
  RibbonStroke glow;
  RibbonStroke line;
};
// Ribbon k follows band 2 + 5k; stroked-only is the Neon style.
RibbonDraw plan_ribbon(const BandLevels& levels, const RibbonParameters& ribbon, std::uint32_t k, bool strokedOnly);

struct OrbPlace {
  float x = 0.0f;
  float y = 0.0f;
  float radius = 0.0f;
};
inline constexpr std::array<OrbPlace, kStyleShapeCount> kOrbs = {{
    {730.0f, 156.0f, 285.0f},
    {550.0f, 338.0f, 265.0f},
    {895.0f, 350.0f, 245.0f},
    {345.0f, 165.0f, 200.0f},
}};

// The orb brush's centre, radii and opacity, and the ellipse it fills.
struct OrbDraw {
  float centerX = 0.0f;
  float centerY = 0.0f;
  float radiusX = 0.0f;
  float radiusY = 0.0f;
  float opacity = 0.0f;
};
// Orb k drifts up with band 7k and swells with band 7k + 1; each further orb is fainter.
OrbDraw plan_orb(const BandLevels& levels, const StyleParameters& params, std::uint32_t k);

inline constexpr float kRetroSunX = 640.0f;
inline constexpr int kRetroBandCount = 8;
inline constexpr int kRetroCrossLineCount = 9;
// Enough for the closest spacing the settings allow (58 lines); a spacing outside
// the range stops here instead of running on.
inline constexpr int kRetroMaxConvergingLines = 64;
inline constexpr float kRetroConvergingWidth = 1.3f;
inline constexpr float kRetroCrossWidth = 1.2f;

struct RetroPlan {
  float unit = 1.0f;  // s: the sun's size factor, the unit of its band rows
  float sunY = 0.0f;
  float sunRadius = 0.0f;
  CircleMask sunMask;
  // Horizontal stripes across the sun's bounding square; the mask cuts them to the disc.
  std::array<RectF, kRetroBandCount> bands{};
  ColorF gridColor;  // alpha included
  float horizonY = 0.0f;
  // Lines from the vanishing point (640, horizonY) to (x, 540).
  std::array<float, kRetroMaxConvergingLines> convergingX{};
  int convergingCount = 0;
  // Full-width lines at these rows; the first is the horizon.
  std::array<float, kRetroCrossLineCount> crossY{};
};
// a and b are the palette colours, which the grid mixes.
RetroPlan plan_retro(const BandLevels& levels, const StyleParameters& params, const ColorF& a, const ColorF& b);

}  // namespace orvel
