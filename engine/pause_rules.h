// The pause policy's decisions: whether the engine animates, and whether the media
// worker runs and with which flags.
#pragma once

#include <cstdint>

#include "settings/settings_record.h"

namespace orvel {

// What the system reports about its power source; known false when it could not be read
// (which counts as mains power without battery saver).
struct PowerStatus {
  bool known = false;
  std::uint8_t acLineStatus = 1;  // 0 on battery, 1 on mains, 255 unknown
  std::uint8_t batterySaver = 0;  // 1 while battery saver is on
};

// Battery saver pauses whatever SaveOnBattery says; running on battery only with it.
[[nodiscard]] bool battery_pauses(const PowerStatus& power, std::uint8_t saveOnBattery);

struct PauseInputs {
  bool battery = false;
  bool userPaused = false;
  bool covered = false;
  bool displayOff = false;
  bool hasDevice = false;
  bool hasSurface = false;
  bool occluded = false;
};

[[nodiscard]] bool should_pause(const PauseInputs& in);

// How the media worker was last started.
struct MediaRun {
  bool running = false;
  bool showWidget = false;
  bool showTitle = false;
};

struct MediaDecision {
  MediaRun wanted;               // what should run now, with its flags
  bool restart = false;          // stop the worker, then start it again when wanted.running
  bool clearNowPlaying = false;  // after the restart: drop the widget's now-playing data
};

// The worker runs while the engine animates, music access is on and the user consented;
// consent() is asked only when the first two hold. New flags while it runs restart it.
template <class Consent>
[[nodiscard]] MediaDecision decide_media(bool paused, const WallpaperSettings& settings, const MediaRun& current,
                                         Consent&& consent) {
  MediaDecision d;
  d.wanted.running = !paused && settings.system.MusicAccess == 1 && consent();
  d.wanted.showWidget = settings.widget.ShowCover == 1;
  d.wanted.showTitle = settings.widget.ShowCover == 1 && settings.widget.CoverShowTitle == 1;
  d.restart =
      current.running != d.wanted.running ||
      (d.wanted.running && (current.showWidget != d.wanted.showWidget || current.showTitle != d.wanted.showTitle));
  d.clearNowPlaying = d.restart && (settings.system.MusicAccess != 1 || !d.wanted.running);
  return d;
}

}  // namespace orvel
