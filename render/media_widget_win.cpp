// The media widget's body on Direct2D: glow, cover upload, vinyl disc, square cover
// and cassette. Drawn in render pixels; the scene's frame transform is put back after.
#include <vector>

#include "render/gradient_brushes_win.h"
#include "render/media_widget.h"
#include "render/playback_controls.h"
#include "render/scene_renderer.h"

namespace orvel {

namespace {

// 96 DPI makes one bitmap pixel one device-independent pixel.
D2D1_BITMAP_PROPERTIES premultiplied_bgra() {
  return D2D1_BITMAP_PROPERTIES{{DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED}, 96.0f, 96.0f};
}

}  // namespace

void SceneRenderer::draw_media_widget(D2D1_SIZE_F size, const WidgetSettings& widget,
                                      const std::shared_ptr<const Track>& track, float discAngle,
                                      const PlaybackState& playback, const WallpaperSettings& settings) {
  // Passing null when ShowCover is off makes update_cover_bitmap drop the uploaded cover.
  const bool coverReady = update_cover_bitmap(widget.ShowCover == 1 ? track : nullptr);
  if (!widget_shown(widget, track.get(), coverReady)) {
    draw_title(MediaWidgetLayout{}, widget.CoverShape, nullptr, 0.0f);
    return;
  }

  MediaWidgetLayout layout;
  layout_media_widget(layout, widget, size.width, size.height, playback, settings);
  const WidgetStyle style = widget_style(widget.CoverShape);
  const WidgetAccent accent = widget_accent(widget, *track);

  // The accent colour is baked into the gradient, so a new key needs a new brush. Centre and radii
  // are set on every frame below, which is why 1, 1 is enough here.
  if (!glowBrush || glowKey != accent.glowKey) {
    glowBrush.Reset();
    // Without a brush there is no glow this frame; the next one tries again.
    if (SUCCEEDED(make_radial_brush(context, widget_glow_stops(accent.color),
                                    D2D1_POINT_2F{layout.centerX, layout.centerY}, 1.0f, 1.0f, glowBrush))) {
      glowKey = accent.glowKey;
    }
  }

  // The layout is in render pixels, so the frame transform is lifted until the end of the method.
  context->SetTransform(kIdentity);
  const WidgetGlow glow = plan_widget_glow(widget, layout);
  if (glowBrush && glow.drawn) {
    const D2D1_POINT_2F centre{glow.centerX, glow.centerY};
    glowBrush->SetOpacity(glow.opacity);
    glowBrush->SetCenter(centre);
    glowBrush->SetRadiusX(glow.radiusX);
    glowBrush->SetRadiusY(glow.radiusY);
    context->FillEllipse(D2D1_ELLIPSE{centre, glow.radiusX, glow.radiusY}, glowBrush.Get());
  }

  // The cassette prints its title flat; the disc and square cover pass the disc angle to their
  // title.
  if (style == WidgetStyle::Cassette) {
    draw_cassette(layout.centerX, layout.centerY, layout.size, coverReady, discAngle);
    draw_title(layout, widget.CoverShape, playback.title, 0.0f);
  } else {
    draw_cover_body(layout, style, discAngle);
    draw_title(layout, widget.CoverShape, playback.title, discAngle);
  }
  draw_playback_controls(layout, playback, accent.color);
  context->SetTransform(frameTransform);
}

void SceneRenderer::draw_cover_body(const MediaWidgetLayout& layout, WidgetStyle style, float discAngle) {
  const float cx = layout.centerX;
  const float cy = layout.centerY;
  float half = layout.size / 2.0f;
  const bool disc = style == WidgetStyle::VinylDisc;
  // If the texture cannot be made, the cover fills the whole disc size because half is not shrunk.
  if (disc && ensure_vinyl_texture()) {
    const D2D1_RECT_F whole{cx - half, cy - half, cx + half, cy + half};
    context->DrawBitmap(vinylTexture.Get(), &whole, 1.0f, D2D1_BITMAP_INTERPOLATION_MODE_LINEAR, nullptr);
    half *= kVinylLabelScale;
  }

  // Only reached when coverReady is true for a disc or square cover, so coverTrack and coverBitmap
  // are both set.
  const D2D1_RECT_F source = to_d2d(centred_square_crop(coverTrack->width, coverTrack->height));
  const D2D1_RECT_F label{cx - half, cy - half, cx + half, cy + half};
  if (!disc) {
    context->DrawBitmap(coverBitmap.Get(), &label, 1.0f, D2D1_BITMAP_INTERPOLATION_MODE_LINEAR, &source);
    return;
  }

  // The label is the cover cut to a circle and turned with the disc.
  if (!coverClipLayer && FAILED(context->CreateLayer(nullptr, &coverClipLayer))) return;
  const CircleMask mask = circle_mask(cx, cy, half);
  const D2D1_LAYER_PARAMETERS params{to_d2d(mask.bounds),
                                     unitEllipse.Get(),
                                     D2D1_ANTIALIAS_MODE_PER_PRIMITIVE,
                                     to_d2d(mask.maskTransform),
                                     1.0f,
                                     nullptr,
                                     D2D1_LAYER_OPTIONS_NONE};
  context->PushLayer(&params, coverClipLayer.Get());
  D2D1_MATRIX_3X2_F turn{};
  // The cover turns about the widget centre. Identity is restored before PopLayer so the layer
  // ends in render pixels.
  D2D1MakeRotateMatrix(discAngle, D2D1_POINT_2F{cx, cy}, &turn);
  context->SetTransform(turn);
  context->DrawBitmap(coverBitmap.Get(), &label, 1.0f, D2D1_BITMAP_INTERPOLATION_MODE_LINEAR, &source);
  context->SetTransform(kIdentity);
  context->PopLayer();
}

bool SceneRenderer::update_cover_bitmap(const std::shared_ptr<const Track>& track) {
  // The same shared_ptr as last time means no upload; the result is whether a bitmap exists.
  if (track == coverTrack) return static_cast<bool>(coverBitmap);

  // The Track is remembered whatever the upload gives: a failed upload is tried again
  // for the next Track or on a new target, never on every frame of this one.
  coverTrack = track;
  if (!track || !cover_pixels_usable(*track)) {
    coverBitmap.Reset();
    return false;
  }
  const D2D1_SIZE_U pixelSize{track->width, track->height};
  const UINT32 pitch = 4 * track->width;
  // A bitmap of the same size is reused by copying the new pixels into it. A size mismatch or
  // failed copy makes a new one.
  if (coverBitmap) {
    const D2D1_SIZE_U current = coverBitmap->GetPixelSize();
    if (current.width == pixelSize.width && current.height == pixelSize.height &&
        SUCCEEDED(coverBitmap->CopyFromMemory(nullptr, track->pixels.data(), pitch))) {
      return true;
    }
    coverBitmap.Reset();
  }
  const D2D1_BITMAP_PROPERTIES props = premultiplied_bgra();
  // A failed CreateBitmap leaves coverBitmap empty, so later calls for this Track return false.
  return SUCCEEDED(context->CreateBitmap(pixelSize, track->pixels.data(), pitch, &props, &coverBitmap));
}

bool SceneRenderer::ensure_vinyl_texture() {
  // Built once; if creation fails, vinylTexture stays empty and the next call tries again.
  if (vinylTexture) return true;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kVinylTextureSide) * kVinylTextureSide);
  shade_vinyl_texture(pixels);
  const D2D1_BITMAP_PROPERTIES props = premultiplied_bgra();
  return SUCCEEDED(context->CreateBitmap(D2D1_SIZE_U{kVinylTextureSide, kVinylTextureSide}, pixels.data(),
                                         kVinylTextureSide * 4, &props, &vinylTexture));
}

void SceneRenderer::draw_cassette(float centerX, float centerY, float size, bool coverReady, float discAngle) {
  const CassetteDrawing parts = plan_cassette(centerX, centerY, size, discAngle);
  // Without a cover the cassette window is drawn empty.
  draw_primitives(parts.view(), coverReady ? coverBitmap.Get() : nullptr);
}

void SceneRenderer::draw_playback_controls(const MediaWidgetLayout& layout, const PlaybackState& playback,
                                           const ColorF& accent) {
  // The accent's alpha is forced to 1 so the controls are opaque.
  const ControlDrawing parts = plan_playback_controls(layout, playback, ColorF{accent.r, accent.g, accent.b, 1.0f});
  draw_primitives(parts.view(), nullptr);
}

}  // namespace orvel
