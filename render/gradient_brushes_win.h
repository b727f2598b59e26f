// Gradient stop collections and radial brushes made from the portable stop plans.
#pragma once

#include <d2d1.h>
#include <wrl/client.h>

#include <span>

#include "render/palette.h"

namespace orvel {

// Gamma 2.2, clamped at both ends, as every gradient of the scene.
[[nodiscard]] HRESULT make_gradient_stops(ID2D1RenderTarget* context, std::span<const GradientStop> stops,
                                          Microsoft::WRL::ComPtr<ID2D1GradientStopCollection>& out);

// A radial brush on the stops, centred at centre with radii (radiusX, radiusY); users
// retune centre, radii and opacity per frame.
[[nodiscard]] HRESULT make_radial_brush(ID2D1RenderTarget* context, std::span<const GradientStop> stops,
                                        D2D1_POINT_2F centre, float radiusX, float radiusY,
                                        Microsoft::WRL::ComPtr<ID2D1RadialGradientBrush>& out);

}  // namespace orvel
