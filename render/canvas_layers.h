// The four canvas layers without any drawing: which layers show, where they sit
// (canvas units under the stretch transform), how far they swell with the bass and
// which colour they take.
#pragma once

#include <array>
#include <cstdint>

#include "render/palette.h"
#include "render/scene_frame.h"
#include "settings/settings_record.h"

namespace orvel {

struct CanvasLayerDraw {
  bool visible = false;  // a shape other than none, with some opacity
  CanvasLayerShape shape = CanvasLayerShape::None;
  float centerX = 0.0f;
  float centerY = 0.0f;
  float halfWidth = 0.0f;
  float halfHeight = 0.0f;
  // Alpha 1. Also the key of a glow layer's brush: the brush's stops are this colour,
  // so whatever changes it (the layer's colour, the palette it is remapped into, the
  // reaction switching the remap on or off) rebuilds the brush.
  ColorF color;
  float opacity = 0.0f;
  float cornerRadius = 0.0f;  // rounded rectangle
  float strokeWidth = 0.0f;   // ring
};

// Layer n (0..3) for this frame. playerKind and accent are the frame's (accent
// 0x00RRGGBB, 0 = none); a and b are the palette colours a reacting layer maps into.
CanvasLayerDraw plan_canvas_layer(const WallpaperSettings& settings, int layer, const BandLevels& levels,
                                  std::uint32_t playerKind, std::uint32_t accent, const ColorF& a, const ColorF& b);

// The glow layer's radial stops, about the origin with unit radii.
GradientStops canvas_glow_stops(const ColorF& color);

}  // namespace orvel
