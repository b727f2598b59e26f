// The canvas layers on Direct2D, under the stretch transform draw_scene sets for them.
#include "render/canvas_layers.h"
#include "render/gradient_brushes_win.h"
#include "render/scene_renderer.h"

namespace orvel {

// Draws the layers in order 0 to 3, so a later layer paints over an earlier one. The palette
// colours and the accent come from the renderer's current palette state.
void SceneRenderer::draw_canvas_layers(const WallpaperSettings& settings, const BandLevels& levels,
                                       std::uint32_t playerKind) {
  for (int n = 0; n < kCanvasLayerCount; ++n) {
    const CanvasLayerDraw d = plan_canvas_layer(settings, n, levels, playerKind, paletteKey.accent, colorA, colorB);
    if (!d.visible) continue;
    const D2D1_POINT_2F centre{d.centerX, d.centerY};
    const D2D1_ELLIPSE ellipse{centre, d.halfWidth, d.halfHeight};

    if (d.shape == CanvasLayerShape::Glow) {
      // Each glow layer keeps its own radial brush. The brush is rebuilt only when the planned
      // colour differs from the colour it was made with.
      auto& brush = layerBrushes[static_cast<std::size_t>(n)];
      ColorF& key = layerKeys[static_cast<std::size_t>(n)];
      if (!brush || !(key == d.color)) {
        // Resetting first means a failed creation leaves no brush, so the next frame rebuilds it.
        brush.Reset();
        // Without a brush the layer sits this frame out; the next one tries again.
        if (FAILED(make_radial_brush(context, canvas_glow_stops(d.color), centre, d.halfWidth, d.halfHeight, brush))) {
          continue;
        }
        // The key is stored only after creation succeeds, so it always matches the brush's stops.
        key = d.color;
      }
      // The centre, radii and opacity change every frame and are retuned on the cached brush
      // rather than rebuilding it.
      brush->SetCenter(centre);
      brush->SetRadiusX(d.halfWidth);
      brush->SetRadiusY(d.halfHeight);
      brush->SetOpacity(d.opacity);
      context->FillEllipse(ellipse, brush.Get());
      continue;
    }

    // All solid shapes share one brush, and the layer's opacity is carried as the colour's alpha.
    solidBrush->SetColor(to_d2d(ColorF{d.color.r, d.color.g, d.color.b, d.opacity}));
    switch (d.shape) {
      case CanvasLayerShape::RoundedRectangle: {
        const D2D1_ROUNDED_RECT box{
            {d.centerX - d.halfWidth, d.centerY - d.halfHeight, d.centerX + d.halfWidth, d.centerY + d.halfHeight},
            d.cornerRadius,
            d.cornerRadius};
        context->FillRoundedRectangle(&box, solidBrush.Get());
        break;
      }
      case CanvasLayerShape::Ring:
        // The ring is stroked, not filled; its width is at least 1 canvas unit.
        context->DrawEllipse(ellipse, solidBrush.Get(), d.strokeWidth, nullptr);
        break;
      case CanvasLayerShape::Ellipse:
        context->FillEllipse(ellipse, solidBrush.Get());
        break;
      // Glow was handled above, and a None layer is never visible.
      default:
        break;
    }
  }
}

}  // namespace orvel
