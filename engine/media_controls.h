// What the engine offers of the media widget's controls: the rule for showing them, the
// tray menu's items, and where the invisible playback buttons go on the screen.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/render_size.h"
#include "engine/window_system.h"
#include "music/playback_state.h"
#include "music/track.h"
#include "render/media_widget_layout.h"
#include "settings/settings_record.h"

namespace orvel {

// PlaybackCommand order: previous, play/pause, next.
inline constexpr std::uint32_t kPlaybackCommandCount = 3;

// One control is offered while its flag is set.
[[nodiscard]] bool control_available(const PlaybackState& playback, std::uint32_t command);

// The widget's controls can be used: the engine animates with the widget on, no browser
// tab is audible, some control is offered, and the widget shows the track (a vinyl disc
// or a square cover only with cover art; the cassette without).
[[nodiscard]] bool controls_shown(bool paused, const WidgetSettings& widget, bool webAudible, const Track* track,
                                  const PlaybackState& playback);

enum class TrayCommand : std::uint32_t {
  Dismissed = 0,
  OpenSettings = 1,
  PauseAnimation = 2,
  Exit = 3,
  Previous = 4,  // the playback commands follow in PlaybackCommand order
  PlayPause = 5,
  Next = 6,
};

struct TrayMenuItem {
  TrayCommand command;  // Dismissed marks the separator
  const wchar_t* text;  // null for the separator
  bool checked;
};

// The menu from top to bottom.
[[nodiscard]] std::vector<TrayMenuItem> tray_menu_items(bool controlsShown, const PlaybackState& playback,
                                                        bool userPaused);

// The playback command of a media item of the menu; nullopt for the other items.
[[nodiscard]] std::optional<std::uint32_t> playback_command_of(TrayCommand command);

// The screen rectangle of one playback button: the widget laid out at the render size,
// scaled to the surface window's rectangle.
[[nodiscard]] ScreenRect playback_button_rect(const MediaWidgetLayout& layout, std::uint32_t command,
                                              const ScreenRect& surface, PixelSize render);

// A non-empty rectangle that lies wholly inside the monitor.
[[nodiscard]] bool lies_within(const ScreenRect& rect, const ScreenRect& monitor);

}  // namespace orvel
