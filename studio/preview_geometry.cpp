/*
 * Turns pointer input on the draft preview into edits of the page's values. preview_edit_mode
 * picks whether the page offers bar-area editing or media-widget editing. A press goes to
 * press_bar_area or press_media_widget, which record what was grabbed. Each later move goes to
 * drag_bar_edges or drag_media_widget to get whole-percent values. drag_move_writes compares those
 * values with what the same BarAreaDrag last wrote, so the caller updates the page only when they
 * change.
 */
#include "studio/preview_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "render/media_widget_layout.h"
#include "studio/page_tables.h"

namespace orvel {
namespace {

// Edge grab distance in pixels at 96 DPI; press_bar_area scales it to the window's DPI.
constexpr std::int32_t kEdgeToleranceAt96Dpi = 8;
constexpr std::int32_t kMinBarSpan = 2;  // percent between opposite edges

// Drags divide by the client size; a window narrower than 2 pixels counts as 1.
std::int32_t divisor_size(std::int32_t size) { return size < 2 ? 1 : size; }

// Half-open test: a point exactly at start + length falls outside, so two abutting buttons never
// both claim it.
bool within(float v, float start, float length) { return v >= start && v < start + length; }

// An empty optional never equals a value, so the first call always stores and returns true; later
// calls return true only on a change.
template <class T>
bool remember_if_new(std::optional<T>& written, const T& value) {
  if (written == value) return false;
  written = value;
  return true;
}

}  // namespace

PreviewEditMode preview_edit_mode(std::int32_t page, const WallpaperSettings& draft) {
  if (page == kOrvelSettingsPage && draft.look.Style == static_cast<std::uint32_t>(WallpaperStyle::NeonBars)) {
    return PreviewEditMode::BarArea;
  }
  if (page == kMusicPage && draft.widget.ShowCover == 1) return PreviewEditMode::MediaWidget;
  return PreviewEditMode::None;
}

BarAreaDrag press_bar_area(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, std::uint32_t dpi,
                           const BarSettings& bars) {
  BarAreaDrag drag;
  drag.atPress = {static_cast<std::int32_t>(bars.BarLeft), static_cast<std::int32_t>(bars.BarRight),
                  static_cast<std::int32_t>(bars.BarTop), static_cast<std::int32_t>(bars.BarBottom)};
  // e.g. at 144 DPI the 8-pixel tolerance becomes 12.
  const std::int32_t t = mul_div(kEdgeToleranceAt96Dpi, static_cast<std::int32_t>(dpi), 96);
  // Edge positions in whole pixels, by integer division as the renderer places them.
  const std::int64_t l = static_cast<std::int64_t>(width) * drag.atPress.left / 100;
  const std::int64_t r = static_cast<std::int64_t>(width) * drag.atPress.right / 100;
  const std::int64_t tp = static_cast<std::int64_t>(height) * drag.atPress.top / 100;
  const std::int64_t b = static_cast<std::int64_t>(height) * drag.atPress.bottom / 100;
  // A press farther than t outside the box leaves mode 0, so the caller captures nothing; e.g.
  // width 1000 with edges 10 and 90 gives l = 100 and r = 900.
  if (x < l - t || x > r + t || y < tp - t || y > b + t) return drag;

  const std::int64_t dl = std::abs(x - l);
  const std::int64_t dr = std::abs(x - r);
  const std::int64_t dt = std::abs(y - tp);
  const std::int64_t db = std::abs(y - b);
  std::int32_t mode = 0;
  // The nearer of left and right wins, left on a tie; e.g. with l = 100, r = 900 and t = 8, a
  // press at x = 105 gives dl = 5 and grabs the left edge.
  if (std::min(dl, dr) <= t) mode = dr < dl ? kDragRight : kDragLeft;
  // A top or bottom bit is added to a side bit, giving a corner; only when neither pair is in
  // reach does the press move the whole area.
  if (std::min(dt, db) <= t) {
    mode += db < dt ? kDragBottom : kDragTop;
  } else if (mode == 0) {
    mode = kDragWholeArea;
  }
  drag.mode = mode;
  drag.startX = x;
  drag.startY = y;
  return drag;
}

BarEdges drag_bar_edges(const BarAreaDrag& drag, std::int32_t x, std::int32_t y, std::int32_t width,
                        std::int32_t height) {
  // Pointer travel in percent of the client size; e.g. 40 pixels on an 800-pixel preview gives 5.
  std::int32_t dx = mul_div(x - drag.startX, 100, divisor_size(width));
  std::int32_t dy = mul_div(y - drag.startY, 100, divisor_size(height));
  BarEdges e = drag.atPress;
  if (drag.mode == kDragWholeArea) {
    // When the limits cross (edges already outside 0..100) the lower one wins.
    dx = std::max(std::min(dx, 100 - e.right), -e.left);
    dy = std::max(std::min(dy, 100 - e.bottom), -e.top);
    // e.g. edges 10..90 with dx 20: min(20, 10) = 10, so the area becomes 20..100 and keeps its
    // width.
    return {e.left + dx, e.right + dx, e.top + dy, e.bottom + dy};
  }
  // Left stays within 0..right-2; press_bar_area sets at most one of left and right, so each
  // clamps against the other's value at press.
  if (drag.mode & kDragLeft) e.left = e.left + dx < 0 ? 0 : std::min(e.left + dx, e.right - kMinBarSpan);
  if (drag.mode & kDragRight) {
    // Right stays within left+2..100.
    e.right = e.right + dx < e.left + kMinBarSpan ? e.left + kMinBarSpan : std::min(e.right + dx, 100);
  }
  if (drag.mode & kDragTop) e.top = e.top + dy < 0 ? 0 : std::min(e.top + dy, e.bottom - kMinBarSpan);
  if (drag.mode & kDragBottom) {
    e.bottom = e.bottom + dy < e.top + kMinBarSpan ? e.top + kMinBarSpan : std::min(e.bottom + dy, 100);
  }
  return e;
}

WidgetPressResult press_media_widget(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                                     const WallpaperSettings& draft, const PlaybackState& playback) {
  MediaWidgetLayout layout;
  layout_media_widget(layout, draft.widget, static_cast<float>(width), static_cast<float>(height), playback, draft);
  const float px = static_cast<float>(x);
  const float py = static_cast<float>(y);

  // A button is hit only inside both its own column from buttonX and the shared bar row.
  const auto on_button = [&](std::size_t command) {
    return within(px, layout.buttonX[command], layout.buttonSize) && within(py, layout.barY, layout.barHeight);
  };
  // PlaybackCommand order in buttonX: previous, play/pause, next.
  if (on_button(1)) return {WidgetPress::PlayPause};
  if (on_button(0)) return {WidgetPress::Previous};
  if (on_button(2)) return {WidgetPress::Next};

  // Pointer offset from the widget centre, returned as the grab offset so a drag keeps the same
  // point of the widget under the pointer.
  const float dx = px - layout.centerX;
  const float dy = py - layout.centerY;
  const float h = layout.size / 2.0f;
  const std::uint32_t shape = draft.widget.CoverShape;
  bool hit = false;
  if (shape == static_cast<std::uint32_t>(WidgetStyle::VinylDisc)) {
    // Inside a circle of radius half the widget size.
    hit = dx * dx + dy * dy <= h * h;
  } else {
    const bool cassette = shape == static_cast<std::uint32_t>(WidgetStyle::Cassette);
    const float f = kWidgetWidthFactor[cassette ? 1 : 0];
    // The box's half-width is the factor times half the size; its half-height is half the size.
    hit = std::abs(dx) <= f * h && std::abs(dy) <= h;
  }
  if (!hit) return {};
  return {WidgetPress::Widget, dx, dy};
}

CoverPosition drag_media_widget(std::int32_t x, std::int32_t y, float grabDx, float grabDy, std::int32_t width,
                                std::int32_t height) {
  const auto percent = [](float v, std::int32_t size) {
    // e.g. pointer x 500 with grabDx 20 on a 960-pixel preview: 480 * 100 / 960 = 50; the clamp
    // keeps the centre inside the preview.
    const long long p = std::llround(v * 100.0f / static_cast<float>(divisor_size(size)));
    return static_cast<std::int32_t>(std::clamp(p, 0LL, 100LL));
  };
  return {percent(static_cast<float>(x) - grabDx, width), percent(static_cast<float>(y) - grabDy, height)};
}

// Edges and cover position are remembered in separate fields, so each overload compares only with
// its own kind.
bool drag_move_writes(BarAreaDrag& drag, const BarEdges& edges) { return remember_if_new(drag.writtenEdges, edges); }

bool drag_move_writes(BarAreaDrag& drag, const CoverPosition& cover) {
  return remember_if_new(drag.writtenCover, cover);
}

}  // namespace orvel
