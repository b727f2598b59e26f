/*
 * Tests the per-frame decisions the engine takes from plain state: whether new now-playing data
 * needs a redraw or new buttons, whether the cover disc turns and at what angle, how the loop
 * waits, and the measured frame rate. Small builders make a Spotify track with or without a
 * one-pixel cover, and a now-playing value with every control enabled, so each case states only
 * its own change.
 */
#include "engine/frame_decisions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvel {
namespace {

std::shared_ptr<const Track> track_with_pixels(bool pixels) {
  auto track = std::make_shared<Track>();
  track->playerKind = PlayerKind::Spotify;
  if (pixels) {
    track->width = track->height = 1;
    track->pixels = {1, 2, 3, 255};
  }
  return track;
}

NowPlaying playing_with_controls(std::shared_ptr<const Track> track) {
  NowPlaying n;
  n.track = std::move(track);
  n.playback.playing = 1;
  n.playback.canPlayPause = 1;
  n.playback.canPrevious = 1;
  n.playback.canNext = 1;
  n.playback.progress = 0.25f;
  n.token = 7;
  return n;
}

TEST(NowPlayingAdoption, WhatChangedDecidesRedrawAndButtons) {
  const auto cover = track_with_pixels(true);
  const NowPlaying current = playing_with_controls(cover);
  const auto title = std::make_shared<const std::wstring>(L"Song");

  // The track and title are compared as objects. An equal track in a new object still asks for
  // buttons, while a new title object with the same text only redraws. The token alone changes
  // nothing, and a timeline that vanishes or becomes NaN counts as a button change.
  const struct {
    const char* name;
    void (*change)(NowPlaying&);
    NowPlayingChange expected;
  } cases[] = {
      {"nothing but the token", [](NowPlaying& n) { n.token = 8; }, NowPlayingChange::None},
      {"progress moves", [](NowPlaying& n) { n.playback.progress = 0.5f; }, NowPlayingChange::Redraw},
      {"playback pauses", [](NowPlaying& n) { n.playback.playing = 0; }, NowPlayingChange::Redraw},
      {"next goes away", [](NowPlaying& n) { n.playback.canNext = 0; }, NowPlayingChange::RedrawAndButtons},
      {"timeline goes away", [](NowPlaying& n) { n.playback.progress = -1.0f; }, NowPlayingChange::RedrawAndButtons},
      {"progress becomes NaN", [](NowPlaying& n) { n.playback.progress = std::numeric_limits<float>::quiet_NaN(); },
       NowPlayingChange::RedrawAndButtons},
      {"an equal track in a new object", [](NowPlaying& n) { n.track = std::make_shared<const Track>(*n.track); },
       NowPlayingChange::RedrawAndButtons},
      {"the track goes away", [](NowPlaying& n) { n.track.reset(); }, NowPlayingChange::RedrawAndButtons},
  };
  for (const auto& c : cases) {
    NowPlaying candidate = current;
    c.change(candidate);
    EXPECT_EQ(compare_now_playing(current, candidate), c.expected) << c.name;
  }

  NowPlaying titled = current;
  titled.playback.title = title;
  EXPECT_EQ(compare_now_playing(current, titled), NowPlayingChange::RedrawAndButtons) << "a title appears";
  NowPlaying retitled = titled;
  retitled.playback.title = std::make_shared<const std::wstring>(L"Song");
  EXPECT_EQ(compare_now_playing(titled, retitled), NowPlayingChange::Redraw) << "another title object";
  EXPECT_EQ(compare_now_playing(titled, titled), NowPlayingChange::None);
}

TEST(DiscSpin, TheDiscWithArtAndTheCassetteTurnWhileTheTrackPlays) {
  WidgetSettings vinyl;
  vinyl.ShowCover = 1;
  WidgetSettings square = vinyl;
  square.CoverShape = 1;
  WidgetSettings cassette = vinyl;
  cassette.CoverShape = 2;
  WidgetSettings hidden = vinyl;
  hidden.ShowCover = 0;
  const auto art = track_with_pixels(true);
  const auto bare = track_with_pixels(false);

  // In these cases the disc turns only with the engine running, the cover shown, a round or
  // cassette shape, a track, and the player playing or web audio audible. The vinyl also needs
  // cover pixels, while the cassette does not.
  const struct {
    const char* name;
    bool paused;
    const WidgetSettings& widget;
    const Track* track;
    bool webAudible;
    bool playing;
    bool spins;
  } cases[] = {
      {"vinyl with art, playing", false, vinyl, art.get(), false, true, true},
      {"vinyl without art", false, vinyl, bare.get(), false, true, false},
      {"cassette without art", false, cassette, bare.get(), false, true, true},
      {"square cover", false, square, art.get(), false, true, false},
      {"paused engine", true, vinyl, art.get(), false, true, false},
      {"widget hidden", false, hidden, art.get(), false, true, false},
      {"player paused", false, vinyl, art.get(), false, false, false},
      {"audible web audio", false, cassette, bare.get(), true, false, true},
      {"no track", false, cassette, nullptr, true, true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(disc_spins(c.paused, c.widget, c.track, c.webAudible, c.playing), c.spins) << c.name;
  }
}

TEST(DiscSpin, OneTurnEvery24Seconds) {
  // 90 degrees after 6 s is a quarter of a 24-second turn. Shape 2 reaches 90 again at 30 s, which
  // is one turn and a quarter, so the angle wraps at 360.
  EXPECT_FLOAT_EQ(disc_angle(0, 6.0), 90.0f);
  EXPECT_FLOAT_EQ(disc_angle(2, 30.0), 90.0f);
  EXPECT_FLOAT_EQ(disc_angle(0, 0.0), 0.0f);
  EXPECT_EQ(disc_angle(1, 6.0), 0.0f);  // the square cover stands still
}

TEST(LoopWait, FramesOnlyWhileTheSurfaceCanShowThem) {
  const LoopState visible{true, false, false, false, true, false, false};
  EXPECT_EQ(choose_wait(visible), LoopWait::Frame);

  LoopState s = visible;
  s.animating = false;
  EXPECT_EQ(choose_wait(s), LoopWait::ChangedEvent) << "silence sleeps on the worker's data";
  s.paused = true;
  EXPECT_EQ(choose_wait(s), LoopWait::MessagesOnly) << "paused sleeps on messages alone";
  s.redraw = true;
  EXPECT_EQ(choose_wait(s), LoopWait::Frame) << "a due redraw is drawn while paused";

  // A display that is off, covered or occluded each stops frames even while animating, and the
  // loop then waits on the changed event.
  for (bool LoopState::*hidden : {&LoopState::displayOff, &LoopState::covered, &LoopState::occluded}) {
    LoopState h = visible;
    h.*hidden = true;
    EXPECT_EQ(choose_wait(h), LoopWait::ChangedEvent);
  }
  LoopState detached = visible;
  detached.deviceAndSurface = false;
  detached.paused = true;
  EXPECT_EQ(choose_wait(detached), LoopWait::MessagesOnly);
}

TEST(FrameRate, CountsFramesOverAtLeastOneSecond) {
  std::uint64_t windowStart = 0;
  std::uint32_t frames = 0;
  std::uint32_t fps = 0;
  // Times are in nanoseconds: frame i comes at i * 1e9 / 60, rounded.
  const std::uint64_t start = 10'000'000'000ull;
  // 61 frames 1/60 s apart span exactly one second: 60 intervals.
  for (int i = 0; i <= 60; ++i) {
    // The check runs before each call, so calls for frames 0 to 59, all short of one second,
    // publish nothing. The call at exactly one second sets fps to 60 and restarts the count.
    EXPECT_EQ(fps, 0u) << i;
    measure_frame_rate(windowStart, frames, fps, true, start + static_cast<std::uint64_t>(i * 1e9 / 60.0 + 0.5));
  }
  EXPECT_EQ(fps, 60u);
  EXPECT_EQ(frames, 0u);

  // A frame of a still scene drops the measurement at once.
  measure_frame_rate(windowStart, frames, fps, false, start + 2'000'000'000ull);
  EXPECT_EQ(fps, 0u);
  EXPECT_EQ(frames, 0u);

  // After the still-scene reset, the next animated frame opens a new window. 145 truncated frame
  // times across exactly one second give 144.
  for (int i = 0; i <= 144; ++i)
    measure_frame_rate(windowStart, frames, fps, true,
                       start + 3'000'000'000ull + static_cast<std::uint64_t>(i * 1e9 / 144.0));
  EXPECT_EQ(fps, 144u);
}

}  // namespace
}  // namespace orvel
