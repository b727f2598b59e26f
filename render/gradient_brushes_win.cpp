/*
 * Turns the portable gradient stop plans into Direct2D objects. make_radial_brush first builds a
 * stop collection with make_gradient_stops, then builds the brush on that collection. Any failure
 * returns its HRESULT before the next step runs.
 */
#include "render/gradient_brushes_win.h"

#include <algorithm>
#include <array>

#include "render/scene_renderer.h"

namespace orvel {

HRESULT make_gradient_stops(ID2D1RenderTarget* context, std::span<const GradientStop> stops,
                            Microsoft::WRL::ComPtr<ID2D1GradientStopCollection>& out) {
  // The scene's gradients have at most four stops.
  std::array<D2D1_GRADIENT_STOP, 4> d2dStops{};
  // More stops than the fixed array holds are refused before anything is created.
  if (stops.size() > d2dStops.size()) return E_INVALIDARG;
  std::transform(stops.begin(), stops.end(), d2dStops.begin(), [](const GradientStop& s) {
    return D2D1_GRADIENT_STOP{s.position, to_d2d(s.color)};
  });
  // Only the filled stops are passed; the unused array slots are ignored.
  return context->CreateGradientStopCollection(d2dStops.data(), static_cast<UINT32>(stops.size()), D2D1_GAMMA_2_2,
                                               D2D1_EXTEND_MODE_CLAMP, &out);
}

HRESULT make_radial_brush(ID2D1RenderTarget* context, std::span<const GradientStop> stops, D2D1_POINT_2F centre,
                          float radiusX, float radiusY, Microsoft::WRL::ComPtr<ID2D1RadialGradientBrush>& out) {
  Microsoft::WRL::ComPtr<ID2D1GradientStopCollection> collection;
  const HRESULT hr = make_gradient_stops(context, stops, collection);
  if (FAILED(hr)) return hr;
  // A zero origin offset keeps the gradient's focus at the centre.
  const D2D1_RADIAL_GRADIENT_BRUSH_PROPERTIES props{centre, {0.0f, 0.0f}, radiusX, radiusY};
  // Null brush properties mean Direct2D's defaults, which are an opacity of 1 and no transform.
  return context->CreateRadialGradientBrush(&props, nullptr, collection.Get(), &out);
}

}  // namespace orvel
