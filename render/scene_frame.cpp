/*
 * Maps the 960 x 540 design canvas onto the render target and derives per-frame inputs: the bass
 * level, circle masks, which styles draw a backdrop and which palette tints apply.
 */
#include "render/scene_frame.h"

#include <algorithm>

namespace orvel {

Affine2D compose(const Affine2D& a, const Affine2D& b) {
  // Row-vector product: a point goes through a first, then b.
  return Affine2D{a.m11 * b.m11 + a.m12 * b.m21,      a.m11 * b.m12 + a.m12 * b.m22,
                  a.m21 * b.m11 + a.m22 * b.m21,      a.m21 * b.m12 + a.m22 * b.m22,
                  a.dx * b.m11 + a.dy * b.m21 + b.dx, a.dx * b.m12 + a.dy * b.m22 + b.dy};
}

// Sends y to 2 * lineY - y: with lineY 400, y 380 lands on 420.
Affine2D reflect_about_row(float lineY) { return Affine2D{1.0f, 0.0f, 0.0f, -1.0f, 0.0f, 2.0f * lineY}; }

Affine2D stretch_transform(float width, float height) {
  return Affine2D{width / kCanvasWidth, 0.0f, 0.0f, height / kCanvasHeight, 0.0f, 0.0f};
}

Affine2D cover_fit_transform(float width, float height, float anchorX) {
  // The larger scale factor makes the canvas cover both dimensions, cropping the other.
  const float k = std::max(width / kCanvasWidth, height / kCanvasHeight);
  // No gap may open at either side: the translation stays within [W - 960k, 0].
  const float wanted = width / 2.0f - anchorX * k;
  const float lowest = std::min(width - kCanvasWidth * k, 0.0f);
  // At 1920 x 1080, k = 2 and wanted = -100, but lowest is 0, so tx is 0; in portrait 1080 x 1920,
  // k is about 3.556 and tx about -1344.
  const float tx = wanted < lowest ? lowest : std::min(wanted, 0.0f);
  const float ty = (height - kCanvasHeight * k) / 2.0f;
  return Affine2D{k, 0.0f, 0.0f, k, tx, ty};
}

Affine2D frame_transform(std::uint32_t style, float width, float height) {
  switch (static_cast<WallpaperStyle>(style)) {
    case WallpaperStyle::NeonBars:
      return stretch_transform(width, height);
    case WallpaperStyle::Retro:
      return cover_fit_transform(width, height, kRetroAnchorX);
    // Any other style value, including unknown ones, is covered with the scene anchor.
    default:
      return cover_fit_transform(width, height, kSceneAnchorX);
  }
}

// Reads only the first eight bands.
float bass_level(const BandLevels& levels) { return *std::max_element(levels.begin(), levels.begin() + 8); }

CircleMask circle_mask(float centerX, float centerY, float radius) {
  return CircleMask{RectF{centerX - radius, centerY - radius, centerX + radius, centerY + radius},
                    Affine2D{radius, 0.0f, 0.0f, radius, centerX, centerY}};
}

bool draws_backdrop(std::uint32_t style) { return style >= 1 && style <= 4; }

FrameAccent frame_accent(const WidgetSettings& widget, const Track* track) {
  FrameAccent result;
  // No tint without a track or with the cover hidden; each flag then picks its own tint.
  if (track == nullptr || widget.ShowCover != 1) return result;
  if (widget.PlayerAccent == 1) result.playerKind = static_cast<std::uint32_t>(track->playerKind);
  if (widget.CoverArtworkAccent == 1) result.coverAccent = track->accent;
  return result;
}

}  // namespace orvel
