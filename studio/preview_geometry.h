// The draft preview as an editor: which edit a page offers, where a press lands, and
// what a drag writes into the page controls. Coordinates are the preview's signed client
// pixels; width and height its client size.
#pragma once

#include <cstdint>
#include <optional>

#include "music/playback_state.h"
#include "settings/settings_record.h"
#include "studio/dpi_scale.h"

namespace orvel {

enum class PreviewEditMode {
  None,
  BarArea,      // page 1 ("Orvel Settings") with Neon Bars; also the renderer's edit overlay
  MediaWidget,  // page 3 (Music) with the media widget shown
};

[[nodiscard]] PreviewEditMode preview_edit_mode(std::int32_t page, const WallpaperSettings& draft);

// Edge bits of a bar-area drag; a corner is the sum of two.
enum BarDragBits : std::int32_t {
  kDragLeft = 1,
  kDragRight = 2,
  kDragTop = 4,
  kDragBottom = 8,
  kDragWholeArea = 16,
  kDragMediaWidget = 32,
};

struct BarEdges {
  std::int32_t left = 0;
  std::int32_t right = 0;
  std::int32_t top = 0;
  std::int32_t bottom = 0;
  bool operator==(const BarEdges&) const = default;
};

struct CoverPosition {
  std::int32_t x = 0;  // Cover X (%)
  std::int32_t y = 0;  // Cover Y (%)
  bool operator==(const CoverPosition&) const = default;
};

// A drag of the bar area or, with mode kDragMediaWidget, of the media widget.
struct BarAreaDrag {
  std::int32_t mode = 0;  // 0: the press missed the area, nothing to capture
  std::int32_t startX = 0;
  std::int32_t startY = 0;
  BarEdges atPress;
  // What the drag's last move wrote into the page; nothing before its first move.
  std::optional<BarEdges> writtenEdges;
  std::optional<CoverPosition> writtenCover;
};

// Presses within MulDiv(8, dpi, 96) pixels of an edge grab that edge (the nearer one,
// the left or top on a tie); presses inside away from the edges grab the whole area.
[[nodiscard]] BarAreaDrag press_bar_area(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                                         std::uint32_t dpi, const BarSettings& bars);

// The edges in percent for the pointer at (x, y): the grabbed edges follow the pointer
// but stay inside 0..100 and 2 apart; the whole area moves without leaving 0..100.
[[nodiscard]] BarEdges drag_bar_edges(const BarAreaDrag& drag, std::int32_t x, std::int32_t y, std::int32_t width,
                                      std::int32_t height);

enum class WidgetPress { None, PlayPause, Previous, Next, Widget };

struct WidgetPressResult {
  WidgetPress hit = WidgetPress::None;
  float grabDx = 0.0f;  // pointer minus widget centre, for Widget
  float grabDy = 0.0f;
};

// The buttons first, then the widget body (a circle for the vinyl disc; a box 1.56 S
// wide for the Cassette and S wide for the Square cover, S high), laid out by
// layout_media_widget exactly as the renderer draws it.
[[nodiscard]] WidgetPressResult press_media_widget(std::int32_t x, std::int32_t y, std::int32_t width,
                                                   std::int32_t height, const WallpaperSettings& draft,
                                                   const PlaybackState& playback);

// Where the widget centre goes, in percent of the preview, clamped to 0..100.
[[nodiscard]] CoverPosition drag_media_widget(std::int32_t x, std::int32_t y, float grabDx, float grabDy,
                                              std::int32_t width, std::int32_t height);

// Whether a move writes these values into the page and validates it: only when they
// differ from what the drag's previous move wrote, since most moves stay within one
// percent and a validation reads and refreshes the whole page. The first move always
// writes (a widget drag also clears "Use suggested position" then). Remembers them.
[[nodiscard]] bool drag_move_writes(BarAreaDrag& drag, const BarEdges& edges);
[[nodiscard]] bool drag_move_writes(BarAreaDrag& drag, const CoverPosition& cover);

}  // namespace orvel
