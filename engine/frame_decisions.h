// Per-pass decisions of the engine's frame loop: adopting new now-playing data, whether
// the disc spins, which wait to take, and the frame-rate measurement.
#pragma once

#include <cstdint>

#include "engine/engine_deps.h"
#include "settings/settings_record.h"

namespace orvel {

enum class NowPlayingChange : std::uint8_t {
  None,              // nothing the scene shows changed
  Redraw,            // take the candidate and draw it
  RedrawAndButtons,  // also re-place the playback buttons
};

// Tracks are compared by object: the same cover stays the same object.
[[nodiscard]] NowPlayingChange compare_now_playing(const NowPlaying& current, const NowPlaying& candidate);

// The vinyl disc (with cover pixels) or the cassette turns while the widget shows a
// playing or audible track and the engine is not paused.
[[nodiscard]] bool disc_spins(bool paused, const WidgetSettings& widget, const Track* track, bool webAudible,
                              bool playing);

// Degrees of the disc's turn: one turn in 24 s; the square cover never turns.
[[nodiscard]] float disc_angle(std::uint32_t coverShape, double discSeconds);

enum class LoopWait : std::uint8_t {
  Frame,         // the swap chain's next presentation slot
  ChangedEvent,  // the media worker's data, or any message
  MessagesOnly,  // paused: window messages alone
};

struct LoopState {
  bool deviceAndSurface;
  bool displayOff;
  bool covered;
  bool occluded;
  bool animating;
  bool redraw;
  bool paused;
};

// A due redraw is drawn even while paused; nothing is drawn while it cannot be seen.
[[nodiscard]] LoopWait choose_wait(const LoopState& state);

// After a successful presentation: a counting frame extends the current window of at
// least one second and publishes the rate when it closes; any other frame resets it.
void measure_frame_rate(std::uint64_t& windowStartNs, std::uint32_t& frames, std::uint32_t& measuredFps, bool counts,
                        std::uint64_t nowNs);

}  // namespace orvel
