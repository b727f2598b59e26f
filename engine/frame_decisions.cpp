/*
 * Makes the frame loop's per-pass choices: whether candidate now-playing data changes the scene,
 * whether the disc turns and at what angle, which wait the loop takes, and how presented frames
 * are counted into a rate. Every function but measure_frame_rate is pure. That one keeps its
 * window start, frame count and published rate in variables the caller owns and passes back on
 * every successful presentation.
 */
#include "engine/frame_decisions.h"

#include <cmath>

namespace orvel {

namespace {

// A negative progress marks a track without a timeline, so these two split the float range at
// zero.
bool has_timeline(float progress) { return progress >= 0.0f; }
bool lacks_timeline(float progress) { return progress < 0.0f; }

}  // namespace

NowPlayingChange compare_now_playing(const NowPlaying& current, const NowPlaying& candidate) {
  if (candidate.track != current.track) return NowPlayingChange::RedrawAndButtons;
  const PlaybackState& a = current.playback;
  const PlaybackState& b = candidate.playback;
  const bool controlsSame =
      a.canPlayPause == b.canPlayPause && a.canPrevious == b.canPrevious && a.canNext == b.canNext;
  // Nothing changed only when the controls, the play state, the progress and the title all match.
  if (controlsSame && a.playing == b.playing && a.progress == b.progress && a.title == b.title)
    return NowPlayingChange::None;
  const bool timelineSame = (has_timeline(a.progress) && has_timeline(b.progress)) ||
                            (lacks_timeline(a.progress) && lacks_timeline(b.progress));
  // Example: with the same controls, progress going from 0.3 to 0.4 gives Redraw. Progress going
  // from 0.5 to -1 loses the timeline and gives RedrawAndButtons, and so does a title appearing or
  // vanishing.
  if (controlsSame && timelineSame)
    return (a.title == nullptr) != (b.title == nullptr) ? NowPlayingChange::RedrawAndButtons : NowPlayingChange::Redraw;
  return NowPlayingChange::RedrawAndButtons;
}

bool disc_spins(bool paused, const WidgetSettings& widget, const Track* track, bool webAudible, bool playing) {
  if (paused || widget.ShowCover != 1 || track == nullptr || !(webAudible || playing)) return false;
  const auto shape = static_cast<WidgetStyle>(widget.CoverShape);
  return shape == WidgetStyle::Cassette || (shape == WidgetStyle::VinylDisc && track->has_pixels());
}

float disc_angle(std::uint32_t coverShape, double discSeconds) {
  constexpr double kTurnSeconds = 24.0;
  if (static_cast<WidgetStyle>(coverShape) == WidgetStyle::SquareCover) return 0.0f;
  // Example: 30 s of turning leaves fmod at 6 s, and 6 × 360 / 24 gives 90 degrees.
  return static_cast<float>(std::fmod(discSeconds, kTurnSeconds) * 360.0 / kTurnSeconds);
}

LoopWait choose_wait(const LoopState& s) {
  if (s.deviceAndSurface && !s.displayOff && !s.covered && !s.occluded && (s.animating || s.redraw))
    return LoopWait::Frame;
  return s.paused ? LoopWait::MessagesOnly : LoopWait::ChangedEvent;
}

void measure_frame_rate(std::uint64_t& windowStartNs, std::uint32_t& frames, std::uint32_t& measuredFps, bool counts,
                        std::uint64_t nowNs) {
  if (!counts) {
    measuredFps = 0;
    frames = 0;
    return;
  }
  const std::uint32_t c = frames;
  frames = c + 1;
  // The first counted frame opens the window, so the window starts at a presentation rather than
  // at an earlier idle moment.
  if (c == 0) windowStartNs = nowNs;
  const double elapsed = static_cast<double>(nowNs - windowStartNs) / 1e9;
  if (elapsed >= 1.0) {
    // c frames have followed the window's opening frame. Example: c = 60 over 1.002 s gives 59.88,
    // which rounds with + 0.5 to 60.
    measuredFps = static_cast<std::uint32_t>(static_cast<double>(c) / elapsed + 0.5);
    frames = 0;
  }
}

}  // namespace orvel
