// The control bar under the media widget without any drawing: the bar, the previous,
// play/pause and next buttons (drawn greyed when their command is unavailable, never
// hidden) and the progress track with its fill. Render pixels, identity transform.
#pragma once

#include "music/playback_state.h"
#include "render/media_widget_layout.h"
#include "render/palette.h"
#include "render/scene_primitives.h"

namespace orvel {

inline constexpr ColorF kControlBar = rgb255(22, 21, 25, 0.92f);
inline constexpr ColorF kButtonAvailable = rgb255(245, 241, 233);
inline constexpr ColorF kButtonUnavailable = rgb255(119, 114, 121);
inline constexpr ColorF kProgressTrack = rgb255(87, 84, 91);

// The accent lifted towards white, opaque.
ColorF progress_fill_color(const ColorF& accent);

// Bar, three buttons (a chevron is two lines, the pause icon two bars) and the
// progress track and fill: at most 1 + 6 + 2 parts.
using ControlDrawing = PrimitiveList<9>;
ControlDrawing plan_playback_controls(const MediaWidgetLayout& layout, const PlaybackState& playback,
                                      const ColorF& accent);

}  // namespace orvel
