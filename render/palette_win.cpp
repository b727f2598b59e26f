#include <algorithm>

#include "render/scene_renderer.h"

namespace orvel {

namespace {

using Microsoft::WRL::ComPtr;

HRESULT make_stops(ID2D1RenderTarget* context, const GradientStops& stops, ComPtr<ID2D1GradientStopCollection>& out) {
  std::array<D2D1_GRADIENT_STOP, std::tuple_size_v<GradientStops>> d2dStops{};
  std::transform(stops.begin(), stops.end(), d2dStops.begin(), [](const GradientStop& s) {
    return D2D1_GRADIENT_STOP{s.position, to_d2d(s.color)};
  });
  return context->CreateGradientStopCollection(d2dStops.data(), static_cast<UINT32>(d2dStops.size()), D2D1_GAMMA_2_2,
                                               D2D1_EXTEND_MODE_CLAMP, &out);
}

// Centre, radii and opacity are set per use; the brush is made about the origin.
HRESULT make_unit_radial_brush(ID2D1RenderTarget* context, const GradientStops& stops,
                               ComPtr<ID2D1RadialGradientBrush>& out) {
  ComPtr<ID2D1GradientStopCollection> collection;
  const HRESULT hr = make_stops(context, stops, collection);
  if (FAILED(hr)) return hr;
  const D2D1_RADIAL_GRADIENT_BRUSH_PROPERTIES unit{{0.0f, 0.0f}, {0.0f, 0.0f}, 1.0f, 1.0f};
  return context->CreateRadialGradientBrush(&unit, nullptr, collection.Get(), &out);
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
  if (FAILED(make_stops(context, plan.palette, paletteStops))) return false;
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
