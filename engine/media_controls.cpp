/*
 * Works out which media controls the engine offers and where they go. controls_shown gates the
 * tray menu's playback items, and each item's text follows the play state. kMediaItems ties each
 * tray command to its playback command index, which also indexes the layout's button positions.
 * playback_button_rect maps a button from render pixels onto the surface window's screen
 * rectangle, and lies_within checks that the result is usable on a monitor.
 */
#include "engine/media_controls.h"

#include <cmath>

namespace orvel {

namespace {

constexpr std::uint32_t kCassette = static_cast<std::uint32_t>(WidgetStyle::Cassette);

// One media entry of the tray menu; textWhilePlaying replaces text while playback.playing is 1.
struct MediaItem {
  TrayCommand command;
  std::uint32_t playbackCommand;
  const wchar_t* text;
  const wchar_t* textWhilePlaying;
};

// The entries' order sets both the menu's order and the playback command indices 0, 1 and 2.
constexpr MediaItem kMediaItems[] = {
    {TrayCommand::Previous, 0, L"Previous track", L"Previous track"},
    {TrayCommand::PlayPause, 1, L"Play song", L"Pause song"},
    {TrayCommand::Next, 2, L"Next track", L"Next track"},
};

}  // namespace

// command is a playback index, 0 to 2; any other value offers nothing.
bool control_available(const PlaybackState& playback, std::uint32_t command) {
  switch (command) {
    case 0:
      return playback.canPrevious != 0;
    case 1:
      return playback.canPlayPause != 0;
    case 2:
      return playback.canNext != 0;
    default:
      return false;
  }
}

bool controls_shown(bool paused, const WidgetSettings& widget, bool webAudible, const Track* track,
                    const PlaybackState& playback) {
  // The cassette shows a track even without cover pixels; every other shape needs them.
  const bool widgetShowsTrack = track && (track->has_pixels() || widget.CoverShape == kCassette);
  return !paused && widget.ShowCover == 1 && !webAudible && offers_any_control(playback) && widgetShowsTrack;
}

std::vector<TrayMenuItem> tray_menu_items(bool controlsShown, const PlaybackState& playback, bool userPaused) {
  std::vector<TrayMenuItem> items;
  // Example: controls shown, playing, and only canPlayPause set gives Settings, "Pause song",
  // Pause animation (checked when userPaused), the separator, then Exit.
  items.push_back({TrayCommand::OpenSettings, L"Open Orvel Settings", false});
  for (const MediaItem& item : kMediaItems) {
    if (!controlsShown || !control_available(playback, item.playbackCommand)) continue;
    items.push_back({item.command, playback.playing == 1 ? item.textWhilePlaying : item.text, false});
  }
  items.push_back({TrayCommand::PauseAnimation, L"Pause animation", userPaused});
  items.push_back({TrayCommand::Dismissed, nullptr, false});
  items.push_back({TrayCommand::Exit, L"Exit live engine", false});
  return items;
}

// A linear scan of the three media entries; each tray command appears at most once.
std::optional<std::uint32_t> playback_command_of(TrayCommand command) {
  for (const MediaItem& item : kMediaItems) {
    if (item.command == command) return item.playbackCommand;
  }
  return std::nullopt;
}

ScreenRect playback_button_rect(const MediaWidgetLayout& layout, std::uint32_t command, const ScreenRect& surface,
                                PixelSize render) {
  // Example: a 1920-pixel-wide surface over a 960-pixel render gives sx = 2. A button at x 100 and
  // size 40 then spans 200 to 280 past surface.left.
  const float sx = static_cast<float>(surface.right - surface.left) / static_cast<float>(render.width);
  const float sy = static_cast<float>(surface.bottom - surface.top) / static_cast<float>(render.height);
  // command indexes buttonX directly, so it must be below kPlaybackCommandCount.
  const float x = layout.buttonX[command];
  ScreenRect r;
  r.left = static_cast<std::int32_t>(std::lroundf(sx * x)) + surface.left;
  r.top = static_cast<std::int32_t>(std::lroundf(sy * layout.barY)) + surface.top;
  r.right = static_cast<std::int32_t>(std::lroundf((x + layout.buttonSize) * sx)) + surface.left;
  r.bottom = static_cast<std::int32_t>(std::lroundf((layout.barY + layout.barHeight) * sy)) + surface.top;
  return r;
}

bool lies_within(const ScreenRect& rect, const ScreenRect& monitor) {
  // Shared edges count as inside, but a zero-width or zero-height rectangle never does.
  return rect.left < rect.right && rect.top < rect.bottom && rect.left >= monitor.left && rect.top >= monitor.top &&
         rect.right <= monitor.right && rect.bottom <= monitor.bottom;
}

}  // namespace orvel
