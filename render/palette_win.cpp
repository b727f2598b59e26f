#include "render/gradient_brushes_win.h"
#include "render/scene_renderer.h"

namespace orvel {

namespace {

using Microsoft::WRL::ComPtr;

// Centre, radii and opacity are set per use; the brush is made about the origin.
HRESULT make_unit_radial_brush(ID2D1RenderTarget* context, const GradientStops& stops,
                               ComPtr<ID2D1RadialGradientBrush>& out) {
  return make_radial_brush(context, stops, D2D1_POINT_2F{0.0f, 0.0f}, 1.0f, 1.0f, out);
}

}  // namespace

bool SceneRenderer::update_palette(const LookSettings& look, std::uint32_t presetIndex, std::uint32_t playerKind,
                                   std::uint32_t accent) {
  const PaletteKey wanted = palette_key_for(look, presetIndex, playerKind, accent);
  if (palette_is_current(paletteKey, wanted)) return true;

  // The key stays as it was until every brush is made, so a failure is retried next frame.
  const PalettePlan plan = plan_palette(wanted);
  colorA = plan.a;
  colorB = plan.b;

  paletteBrush.Reset();
  ComPtr<ID2D1GradientStopCollection> paletteStops;
  if (FAILED(make_gradient_stops(context, plan.palette, paletteStops))) return false;
  const D2D1_LINEAR_GRADIENT_BRUSH_PROPERTIES axis{{kPaletteAxisStartX, kPaletteAxisStartY},
                                                   {kPaletteAxisEndX, kPaletteAxisEndY}};
  if (FAILED(context->CreateLinearGradientBrush(&axis, nullptr, paletteStops.Get(), &paletteBrush))) return false;

  orbBrush.Reset();
  if (FAILED(make_unit_radial_brush(context, plan.orb, orbBrush))) return false;
  backdropBrush.Reset();
  if (FAILED(make_unit_radial_brush(context, plan.backdrop, backdropBrush))) return false;

  // Reacting canvas layers take their colour from the accent; their keys carry the
  // player kind but not the accent, so an accent change drops their brushes.
  if (wanted.accent != paletteKey.accent) {
    for (auto& brush : layerBrushes) brush.Reset();
  }
  paletteKey = wanted;
  // The sprite is shaded in the palette's colours.
  barSprite.Reset();
  return true;
}

}  // namespace orvel
