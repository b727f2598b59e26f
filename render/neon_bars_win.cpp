/*
 * Drives Direct2D from the bar plans: the sprite is shaded once on the CPU into a premultiplied
 * BGRA bitmap and kept while size and settings match, then each frame crops its rows into every
 * slot, once per pass, with mirrored passes drawn through a reflection about the baseline.
 */
#include <vector>

#include "render/scene_renderer.h"

namespace orvel {

bool SceneRenderer::update_bar_sprite(const BarSettings& bars, float width, float height) {
  const BarSpriteSize wanted = bar_sprite_size(bars, width, height);
  // A missing sprite is rebuilt even when size and key match, which is how a palette change forces
  // new colours.
  if (barSprite && bar_sprite_is_current(spriteSize, spriteKey, wanted, bars)) return true;

  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(wanted.width) * wanted.height);
  shade_bar_sprite(bars, wanted, colorA, colorB, paletteKey, pixels);
  barSprite.Reset();
  const D2D1_BITMAP_PROPERTIES props{{DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED}, 96.0f, 96.0f};
  // Rows are width * 4 bytes, and at 96 DPI the bitmap's size in DIPs equals its pixel size.
  if (FAILED(context->CreateBitmap(D2D1_SIZE_U{wanted.width, wanted.height}, pixels.data(), wanted.width * 4, &props,
                                   &barSprite))) {
    return false;
  }
  // Size and key are stored only after the bitmap exists, so a failed creation is tried again on
  // the next call.
  spriteSize = wanted;
  spriteKey = bars;
  return true;
}

void SceneRenderer::draw_bars(const BarSettings& bars, const BandLevels& levels) {
  if (!barSprite) return;
  const BarGeometry geometry = bar_geometry(bars, spriteSize);
  const float spriteWidth = static_cast<float>(spriteSize.width);
  const Affine2D frame = from_d2d(frameTransform);

  // The reflection is applied before the frame mapping, so the baseline is in canvas units:
  // baseline 400 sends canvas y 380 to 420.
  for (std::uint32_t pass = 0; pass < geometry.passCount; ++pass) {
    // Bars that grow downwards are the upward ones mirrored about the baseline.
    context->SetTransform(geometry.mirrored[pass] ? to_d2d(compose(reflect_about_row(geometry.baseline), frame))
                                                  : frameTransform);
    for (std::uint32_t slot = 0; slot < bars.BarCount; ++slot) {
      const float level = bar_level(levels, bars.BarCount, bar_band(bars, slot));
      const BarSlotDraws draws = plan_bar_slot(geometry, slot, level);
      for (std::size_t i = 0; i < draws.count; ++i) {
        const BarDraw& d = draws.items[i];
        const D2D1_RECT_F dest = to_d2d(d.dest);
        const D2D1_RECT_F source{0.0f, d.sourceTop, spriteWidth, d.sourceBottom};
        context->DrawBitmap(barSprite.Get(), &dest, d.opacity, D2D1_BITMAP_INTERPOLATION_MODE_LINEAR, &source);
      }
    }
  }
  // Puts back the plain frame mapping so drawing after the bars is not mirrored.
  context->SetTransform(frameTransform);
}

void SceneRenderer::draw_bar_area_overlay(const BarSettings& bars) {
  const BarAreaOverlay overlay = bar_area_overlay(bars);
  const D2D1_RECT_F area = to_d2d(overlay.area);
  solidBrush->SetColor(to_d2d(kOverlayShadow));
  // The wide shadow is stroked first so the thin line lies on it; the handles are filled with the
  // line colour still set on the brush.
  context->DrawRectangle(&area, solidBrush.Get(), kOverlayShadowWidth, nullptr);
  solidBrush->SetColor(to_d2d(kOverlayLine));
  context->DrawRectangle(&area, solidBrush.Get(), kOverlayLineWidth, nullptr);
  for (const RectF& handle : overlay.handles) {
    const D2D1_RECT_F square = to_d2d(handle);
    context->FillRectangle(&square, solidBrush.Get());
  }
}

}  // namespace orvel
