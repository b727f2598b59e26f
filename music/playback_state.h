// What the media widget shows of the song that plays. Music input publishes it as
// part of its now-playing data; the studio builds a demo one for its preview.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace orvel {

struct PlaybackState {
  std::uint8_t playing = 0;  // the play/pause button shows the pause icon
  std::uint8_t canPlayPause = 0;
  float progress = -1.0f;                     // 0..1; negative without a timeline
  std::shared_ptr<const std::wstring> title;  // null when no title is to be shown
  std::uint8_t canPrevious = 0;
  std::uint8_t canNext = 0;
};

// Whether a PlaybackState (or a session snapshot, which has the same three flags)
// offers any playback command. A flag counts when it is set, whatever its value: what
// the widget draws as offered is what the engine lets the user click.
template <typename Flags>
[[nodiscard]] bool offers_any_control(const Flags& f) {
  return f.canPlayPause != 0 || f.canPrevious != 0 || f.canNext != 0;
}

}  // namespace orvel
