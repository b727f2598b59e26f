/*
 * Places the media widget and its control bar in render pixels. The widget size comes from
 * CoverSize as a percent of the shorter side. Next the space for the title row and the control bar
 * below it is measured. The centre comes from CoverX and CoverY or the suggested position, then is
 * clamped so the widget and those rows stay in frame. Finally the bar, its three buttons and the
 * progress track are placed from that centre. Every field of layout is written on each call.
 */
#include "render/media_widget_layout.h"

#include <algorithm>

#include "render/scene_frame.h"

namespace orvel {

namespace {

// The centre of the Retro sun after the scene's cover-fit of the design canvas.
void retro_sun_center(float width, float height, std::uint32_t retroSunY, float& cx, float& cy) {
  const Affine2D fit = cover_fit_transform(width, height, kRetroAnchorX);
  const float k = fit.m11;
  // RetroSunY 44 puts the sun at 239 on the design canvas, and each step moves it 5.4 units. 54
  // gives 293. The signed cast lets values under 44 move it up.
  const float sunY = static_cast<float>(static_cast<std::int32_t>(retroSunY) - 44) * 540.0f / 100.0f + 239.0f;
  // m11 is used as the fit's uniform scale for both axes.
  cx = fit.dx + kRetroAnchorX * k;
  cy = fit.dy + sunY * k;
}

}  // namespace

void layout_media_widget(MediaWidgetLayout& layout, const WidgetSettings& widget, float width, float height,
                         const PlaybackState& playback, const WallpaperSettings& settings) {
  // CoverSize 30 at 1920 × 1080 gives s = 324.
  const float s = static_cast<float>(widget.CoverSize) * std::min(width, height) / 100.0f;
  const float gap = widget_row_gap(s);

  const bool hasButtons = offers_any_control(playback);
  // A progress that is not a number fails this test and counts as absent.
  const bool hasProgress = playback.progress >= 0.0f;
  // With s = 324 on 1920 × 1080, 0.18 s is 58.3, held to 38. The other limits are 237.6 and 355.6,
  // so c = 38.
  const float c =
      hasButtons || hasProgress ? std::min({0.22f * height, width / 5.4f, std::clamp(0.18f * s, 17.0f, 38.0f)}) : 0.0f;
  // Only the Square cover reserves a row; the disc bends its title, the Cassette prints it.
  const bool square = widget.CoverShape == static_cast<std::uint32_t>(WidgetStyle::SquareCover);
  const float t = square && playback.title ? square_title_row_height(s) : 0.0f;
  float below = 0.0f;
  if (c != 0.0f || t != 0.0f) {
    below = gap + t;
    // The bar adds its own gap and height only when it exists, so a title alone reserves gap + t.
    if (c > 0.0f) below += gap + c;
  }

  float cx = 0.0f;
  float cy = 0.0f;
  const SuggestedPosition suggested =
      kSuggestedPosition[settings.look.Style < kSuggestedPosition.size() ? settings.look.Style : 0];
  if (widget.CoverSuggestedPosition != 1) {
    cx = width * static_cast<float>(widget.CoverX) / 100.0f;
    cy = height * static_cast<float>(widget.CoverY) / 100.0f;
  } else if (suggested.onRetroSun) {
    retro_sun_center(width, height, settings.styleParams.RetroSunY, cx, cy);
  } else {
    cx = width * suggested.x;
    cy = height * suggested.y;
  }

  const bool cassette = widget.CoverShape == static_cast<std::uint32_t>(WidgetStyle::Cassette);
  const float widgetWidth = s * kWidgetWidthFactor[cassette ? 1 : 0];
  const float halfWidth = widgetWidth / 2.0f;
  const float halfHeight = s / 2.0f;
  // Keep the widget, and the rows below it, inside the frame.
  cx = cx < halfWidth ? halfWidth : std::min(cx, width - halfWidth);
  // The lower limit is never below halfHeight. When the rows below cannot fit, the widget stays at
  // the top and the rows run past the bottom.
  cy = cy < halfHeight ? halfHeight : std::min(cy, std::max(height - halfHeight - below, halfHeight));

  const float bs = 0.72f * c;
  const float p = 0.14f * c;
  float bw = 0.0f;
  if (hasProgress) {
    // With progress, the bar is at least as wide as the widget and at most the frame. For c = 38
    // with buttons, 205.2 rises to a widgetWidth of 324.
    bw = std::min(std::max(hasButtons ? 5.4f * c : 3.3f * c, widgetWidth), width);
  } else {
    // Without progress the bar holds only the three buttons and two paddings.
    bw = 3.0f * bs + 2.0f * p;
  }
  const float x0 = cx - bw / 2.0f;
  // Shifts the bar sideways to stay inside the frame, even if that moves it off the widget's
  // centre.
  const float barX = x0 < 0.0f ? 0.0f : std::min(x0, width - bw);
  float barY = cy + halfHeight + gap + t;
  if (t > 0.0f) barY += gap;

  layout.centerX = cx;
  layout.centerY = cy;
  layout.size = s;
  layout.barX = barX;
  layout.barY = barY;
  layout.barWidth = bw;
  layout.barHeight = c;
  layout.buttonSize = bs;
  if (hasButtons) {
    // Previous and play/pause sit at the left and next at the right, with the progress track
    // between them.
    layout.progressStart = barX + 2.0f * p + 2.0f * bs;
    layout.progressEnd = barX + bw - 2.0f * p - bs;
  } else {
    layout.progressStart = barX + 0.4f * c;
    layout.progressEnd = barX + bw - 0.4f * c;
  }
  layout.titleHeight = t;
  layout.buttonX = {barX + p, barX + p + bs, barX + bw - p - bs};
}

}  // namespace orvel
