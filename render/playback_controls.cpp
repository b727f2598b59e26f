/*
 * Lays out the control bar as a short list of shapes in render pixels: a pill-shaped bar, then
 * three buttons whose icon and grey or light colour follow the playback state, then the progress
 * track and a fill in the lifted accent.
 */
#include "render/playback_controls.h"

#include <algorithm>

namespace orvel {

ColorF progress_fill_color(const ColorF& accent) {
  // Each channel is raised to at least 0.35: a black accent gives grey 0.35, white stays 1.
  return ColorF{0.35f + 0.65f * accent.r, 0.35f + 0.65f * accent.g, 0.35f + 0.65f * accent.b, 1.0f};
}

namespace {

// A chevron's tip points left (direction -1, previous) or right (+1, next).
void add_chevron(ControlDrawing& d, float cx, float cy, float c, float direction, const ColorF& color) {
  const float reach = direction * c;
  // Stroke width scales with the bar height but never drops below one pixel.
  const float width = std::max(0.064f * c, 1.0f);
  const ShapePoint tip{cx + 0.105f * reach, cy};
  // Both arms start 0.075c behind the centre and meet at the tip 0.105c ahead of it, so direction
  // -1 turns the chevron left.
  d.add(line(ShapePoint{cx - 0.075f * reach, cy - 0.15f * c}, tip, width, color));
  d.add(line(tip, ShapePoint{cx - 0.075f * reach, cy + 0.15f * c}, width, color));
}

}  // namespace

ControlDrawing plan_playback_controls(const MediaWidgetLayout& layout, const PlaybackState& playback,
                                      const ColorF& accent) {
  ControlDrawing d;
  const bool buttons = offers_any_control(playback);
  const bool progress = playback.progress >= 0.0f;
  // Nothing is drawn, not even the bar, when no command is offered and the progress is negative.
  if (!buttons && !progress) return d;

  const float c = layout.barHeight;
  const float rowY = layout.barY + c / 2.0f;
  // A corner radius of half the height rounds the ends into semicircles.
  d.add(rounded_rect(RectF{layout.barX, layout.barY, layout.barX + layout.barWidth, layout.barY + c}, c / 2.0f,
                     kControlBar));

  if (buttons) {
    const std::array<bool, 3> available = {playback.canPrevious != 0, playback.canPlayPause != 0,
                                           playback.canNext != 0};
    // Button 0 is previous, 1 play/pause, 2 next.
    for (std::size_t k = 0; k < 3; ++k) {
      const float cx = layout.buttonX[k] + layout.buttonSize / 2.0f;
      const ColorF& color = available[k] ? kButtonAvailable : kButtonUnavailable;
      // Pausing is offered while playing: two bars 0.085c wide, 0.32c tall, either side of the
      // centre.
      if (k == 1 && playback.playing != 0) {
        const float top = rowY - 0.16f * c;
        const float bottom = rowY + 0.16f * c;
        d.add(rounded_rect(RectF{cx - 0.13f * c, top, cx - 0.045f * c, bottom}, 1.0f, color));
        d.add(rounded_rect(RectF{cx + 0.045f * c, top, cx + 0.13f * c, bottom}, 1.0f, color));
      } else if (k == 1) {
        Primitive play;
        play.kind = PrimitiveKind::PlayTriangle;
        play.p0 = ShapePoint{cx, rowY};
        play.radius = c;
        play.color = color;
        d.add(play);
      } else {
        add_chevron(d, cx, rowY, c, k == 0 ? -1.0f : 1.0f, color);
      }
    }
  }

  if (progress && layout.progressStart < layout.progressEnd) {
    // Half the track thickness; with a bar height of 35 it is about 2 pixels.
    const float t = std::max(0.057f * c, 1.0f);
    d.add(rounded_rect(RectF{layout.progressStart, rowY - t, layout.progressEnd, rowY + t}, t, kProgressTrack));
    if (playback.progress > 0.0f) {
      // Producers deliver 0..1; the fill is not clamped here.
      const float end = layout.progressStart + (layout.progressEnd - layout.progressStart) * playback.progress;
      d.add(rounded_rect(RectF{layout.progressStart, rowY - t, end, rowY + t}, t, progress_fill_color(accent)));
    }
  }
  return d;
}

}  // namespace orvel
