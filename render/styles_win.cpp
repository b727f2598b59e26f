// Aurora, Neon, Artistic and Retro on Direct2D: only transforms, opacities, centres and
// radii are set per frame; the shapes and brushes were made beforehand.
#include "render/scene_renderer.h"
#include "render/scene_styles.h"

namespace orvel {

namespace {

// Shifts by dy in canvas units before the frame transform, so the offset scales and crops with the
// frame as the ribbon does.
D2D1_MATRIX_3X2_F translated_then(float dy, const D2D1_MATRIX_3X2_F& frame) {
  return to_d2d(compose(Affine2D{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, dy}, from_d2d(frame)));
}

}  // namespace

void SceneRenderer::draw_ribbons(const BandLevels& levels, const RibbonParameters& ribbon, bool strokedOnly) {
  // Without the palette brush the ribbons are skipped entirely; the style draws nothing.
  if (!paletteBrush) return;
  const std::uint32_t count = style_shape_count(ribbon.Count);
  for (std::uint32_t k = 0; k < count; ++k) {
    ID2D1PathGeometry* path = ribbonPaths[k].Get();
    // An empty slot means create_resources stopped before making this ribbon.
    if (path == nullptr) continue;
    const RibbonDraw d = plan_ribbon(levels, ribbon, k, strokedOnly);
    // Each ribbon gets its own shifted transform, made fresh from frameTransform rather than
    // stacked on the previous ribbon's.
    context->SetTransform(translated_then(d.offsetY, frameTransform));
    if (d.filled) {
      paletteBrush->SetOpacity(d.fillOpacity);
      context->FillGeometry(path, paletteBrush.Get());
    }
    // The wide glow goes down before the thin line, so the line stays visible on top of it.
    paletteBrush->SetOpacity(d.glow.opacity);
    context->DrawGeometry(path, paletteBrush.Get(), d.glow.width, nullptr);
    paletteBrush->SetOpacity(d.line.opacity);
    context->DrawGeometry(path, paletteBrush.Get(), d.line.width, nullptr);
  }
  // The palette brush is shared with the Retro sun, which draws with it at full opacity, and the
  // next drawing expects frameTransform.
  paletteBrush->SetOpacity(1.0f);
  context->SetTransform(frameTransform);
}

void SceneRenderer::draw_orbs(const BandLevels& levels, const StyleParameters& params) {
  if (!orbBrush) return;
  const std::uint32_t count = style_shape_count(params.ArtisticCount);
  for (std::uint32_t k = 0; k < count; ++k) {
    const OrbDraw d = plan_orb(levels, params, k);
    const D2D1_POINT_2F centre{d.centerX, d.centerY};
    // Each orb moves the shared radial brush onto its own ellipse, so the gradient fades out at
    // that ellipse's edge.
    orbBrush->SetCenter(centre);
    orbBrush->SetRadiusX(d.radiusX);
    orbBrush->SetRadiusY(d.radiusY);
    orbBrush->SetOpacity(d.opacity);
    context->FillEllipse(D2D1_ELLIPSE{centre, d.radiusX, d.radiusY}, orbBrush.Get());
  }
}

// The sun is a stack of palette stripes clipped to a disc by a layer. That layer's geometric mask
// is the unit circle, scaled and moved onto the sun by maskTransform. The grid is drawn afterwards
// with the solid brush, even when the palette brush is missing.
void SceneRenderer::draw_retro(const BandLevels& levels, const StyleParameters& params) {
  const RetroPlan plan = plan_retro(levels, params, colorA, colorB);

  if (paletteBrush) {
    // Without a layer (tried again next frame) the sun is a plain disc.
    if (!sunLayer) (void)context->CreateLayer(nullptr, &sunLayer);
    if (sunLayer) {
      const D2D1_LAYER_PARAMETERS layer{to_d2d(plan.sunMask.bounds),
                                        unitEllipse.Get(),
                                        D2D1_ANTIALIAS_MODE_PER_PRIMITIVE,
                                        to_d2d(plan.sunMask.maskTransform),
                                        1.0f,
                                        nullptr,
                                        D2D1_LAYER_OPTIONS_NONE};
      context->PushLayer(&layer, sunLayer.Get());
      for (const RectF& band : plan.bands) {
        const D2D1_RECT_F r = to_d2d(band);
        context->FillRectangle(&r, paletteBrush.Get());
      }
      context->PopLayer();
    } else {
      const D2D1_ELLIPSE disc{{kRetroSunX, plan.sunY}, plan.sunRadius, plan.sunRadius};
      context->FillEllipse(disc, paletteBrush.Get());
    }
  }

  // Recolours the solid brush, which the media widget also recolours per part.
  solidBrush->SetColor(to_d2d(plan.gridColor));
  const D2D1_POINT_2F vanishing{kRetroSunX, plan.horizonY};
  // Each converging line runs from the vanishing point down to the canvas's bottom edge.
  for (int i = 0; i < plan.convergingCount; ++i) {
    context->DrawLine(vanishing, D2D1_POINT_2F{plan.convergingX[i], kCanvasHeight}, solidBrush.Get(),
                      kRetroConvergingWidth, nullptr);
  }
  for (const float y : plan.crossY) {
    context->DrawLine(D2D1_POINT_2F{0.0f, y}, D2D1_POINT_2F{kCanvasWidth, y}, solidBrush.Get(), kRetroCrossWidth,
                      nullptr);
  }
}

}  // namespace orvel
