/*
 * Plans one canvas layer per call from the settings, the bass level and the palette, without
 * drawing anything. An off layer returns early with visible false. Otherwise the function builds
 * the layer's geometry, scaled by the swell, and its colour, remapped into the palette when the
 * layer reacts. It also sets the opacity and the corner and stroke sizes derived from the shorter
 * half-axis.
 */
#include "render/canvas_layers.h"

#include <algorithm>

namespace orvel {

CanvasLayerDraw plan_canvas_layer(const WallpaperSettings& settings, int layer, const BandLevels& levels,
                                  std::uint32_t playerKind, std::uint32_t accent, const ColorF& a, const ColorF& b) {
  // The layer index must be 0 to 3.
  const CanvasLayerSettings& l = settings.layers.layer[static_cast<std::size_t>(layer)];
  CanvasLayerDraw d;
  d.shape = static_cast<CanvasLayerShape>(l.Shape);
  if (d.shape == CanvasLayerShape::None || l.Opacity == 0) return d;
  d.visible = true;

  // Only Blank canvas scales all layers at once; every other style counts them as 100 %.
  const bool blank = settings.look.Style == static_cast<std::uint32_t>(WallpaperStyle::BlankCanvas);
  const StyleParameters& p = settings.styleParams;
  const float size = static_cast<float>(blank ? p.CanvasLayerSize : 100u);
  const float opacity = static_cast<float>(blank ? p.CanvasLayerOpacity : 100u);
  const float response = static_cast<float>(blank ? p.CanvasLayerResponse : 100u);

  // A Reaction of 50 with a response of 80 gives 40.
  const float reaction = static_cast<float>(l.Reaction) * response / 100.0f;
  // With a bass of 0.5 and a reaction of 40, the swell is 1 + 0.08 = 1.08, and then it is scaled
  // by size / 100.
  const float scale = (1.0f + 0.004f * bass_level(levels) * reaction) * size / 100.0f;
  d.centerX = static_cast<float>(l.X) * kUnitsPerPercentX;
  d.centerY = static_cast<float>(l.Y) * kUnitsPerPercentY;
  // Dividing by 200 turns the percentage into a fraction and halves it. Width 50 at a scale of 1
  // gives a quarter of the canvas width.
  d.halfWidth = static_cast<float>(l.Width) * kCanvasWidth * scale / 200.0f;
  d.halfHeight = static_cast<float>(l.Height) * kCanvasHeight * scale / 200.0f;

  d.color = color_from_colorref(l.Color);
  // The remap applies only to a reacting layer while a player or an accent is present; otherwise
  // the layer keeps its own colour.
  if (reaction > 0.0f && (accent != 0 || playerKind != 0)) {
    // Dark layer colours map near the palette's start, bright ones near its end.
    const float luminance = 0.2126f * d.color.r + 0.7152f * d.color.g + 0.0722f * d.color.b;
    // Luminance 0 maps to 0.12 and luminance 1 maps to 0.98.
    d.color = lerp_color(a, b, 0.12f + 0.86f * luminance, 1.0f);
  }
  // Opacity 80 with a canvas opacity of 50 gives 0.4.
  d.opacity = static_cast<float>(l.Opacity) * opacity / 10000.0f;
  const float shorter = std::min(d.halfWidth, d.halfHeight);
  d.cornerRadius = 0.12f * shorter;
  d.strokeWidth = std::max(1.0f, 0.075f * shorter);
  return d;
}

GradientStops canvas_glow_stops(const ColorF& color) {
  const auto at = [&color](float alpha) { return ColorF{color.r, color.g, color.b, alpha}; };
  // These are three stops, from opaque at the centre to transparent at the rim.
  return {{{0.0f, at(1.0f)}, {0.45f, at(0.42f)}, {1.0f, at(0.0f)}}};
}

}  // namespace orvel
