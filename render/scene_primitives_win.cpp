/*
 * Paints a planned list of widget primitives in list order onto the bound target. One solid brush
 * is recoloured for each part. The play icon is drawn from the shared triangle geometry under a
 * temporary transform, and the cover bitmap is fitted into the part's rectangle.
 */
#include "render/media_widget.h"
#include "render/scene_renderer.h"

namespace orvel {

void SceneRenderer::draw_primitives(std::span<const Primitive> parts, ID2D1Bitmap* cover) {
  for (const Primitive& p : parts) {
    // The colour is set even for a Cover part, which ignores it; the brush keeps the last part's
    // colour afterwards.
    solidBrush->SetColor(to_d2d(p.color));
    switch (p.kind) {
      case PrimitiveKind::RoundedRect: {
        const D2D1_ROUNDED_RECT r{to_d2d(p.rect), p.radius, p.radius};
        context->FillRoundedRectangle(&r, solidBrush.Get());
        break;
      }
      case PrimitiveKind::Ellipse:
        context->FillEllipse(D2D1_ELLIPSE{to_d2d(p.p0), p.p1.x, p.p1.y}, solidBrush.Get());
        break;
      case PrimitiveKind::Line:
        context->DrawLine(to_d2d(p.p0), to_d2d(p.p1), solidBrush.Get(), p.width, nullptr);
        break;
      // A part whose geometry was never made is skipped rather than failing the whole list.
      case PrimitiveKind::PlayTriangle: {
        if (!playTriangle) break;
        D2D1_MATRIX_3X2_F current{};
        context->GetTransform(&current);
        // Scales the unit triangle by radius and moves it to p0 ahead of the transform already in
        // force. With radius 40 the tip at (0.18, 0) lands 7.2 pixels right of p0.
        context->SetTransform(
            to_d2d(compose(Affine2D{p.radius, 0.0f, 0.0f, p.radius, p.p0.x, p.p0.y}, from_d2d(current))));
        context->FillGeometry(playTriangle.Get(), solidBrush.Get());
        // Putting the saved transform back keeps later parts from being scaled along with the
        // icon.
        context->SetTransform(current);
        break;
      }
      case PrimitiveKind::Cover: {
        if (cover == nullptr) break;
        const D2D1_SIZE_F size = cover->GetSize();
        // A bitmap with no pixels gives nothing to fit, so the part is skipped.
        if (size.width <= 0.0f || size.height <= 0.0f) break;
        const D2D1_RECT_F dest = to_d2d(fit_inside(p.rect, size.width, size.height));
        context->DrawBitmap(cover, &dest, 1.0f, D2D1_BITMAP_INTERPOLATION_MODE_LINEAR, nullptr);
        break;
      }
    }
  }
}

}  // namespace orvel
