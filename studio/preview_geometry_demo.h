// What the draft preview shows instead of music: a synthetic spectrum shaped and
// smoothed like the engine's levels, three demo songs and a procedural demo cover.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "music/band_levels.h"
#include "music/playback_state.h"
#include "music/track.h"
#include "settings/settings_record.h"

namespace orvel {

inline constexpr float kStillDemoSeconds = 0.84f;  // the moment shown while not animating
inline constexpr float kDemoSongSeconds = 90.0f;
inline constexpr std::uint32_t kDemoSongCount = 3;
inline constexpr std::uint32_t kDemoCoverSide = 192;

// The raw levels at t seconds: two travelling waves, the bass bands faster.
[[nodiscard]] BandLevels demo_spectrum(float t);

struct PreviewDemo {
  bool animate = false;          // mirrors "Animate demo"
  std::int64_t lastFrameNs = 0;  // 0: the next frame shows its targets unsmoothed
  BandLevels smoothed{};         // the levels the last paint drew
  float demoClock = 34.0f;       // seconds into the demo song, 0 <= clock < 90
  std::uint32_t songIndex = 0;   // 0..2
};

struct PreviewFrame {
  BandLevels levels{};
  float discAngle = 0.0f;  // degrees
};

// One paint: the demo spectrum at the time since timeBaseNs (the fixed moment 0.84 s
// without animation), shaped by the draft's response; while animating and after a
// first frame, smoothed with the frame time clamped to 0.001..0.1 s and the demo clock
// advanced; else the targets as they are. The vinyl disc and the cassette turn once
// every 24 s while animating.
[[nodiscard]] PreviewFrame advance_preview_frame(PreviewDemo& demo, std::int64_t nowNs, std::int64_t timeBaseNs,
                                                 const WallpaperSettings& draft);

// The smoothing restarts, so the first animated frame jumps to its targets.
void set_demo_animation(PreviewDemo& demo, bool animate);

// Previous (next false) or next song; the song starts again from 0.
void press_demo_song(PreviewDemo& demo, bool next);

// Nothing to show without the widget; else the demo song with all three buttons, the
// song's progress, playing while animating, and its title when CoverShowTitle is on.
[[nodiscard]] PlaybackState demo_playback_state(const PreviewDemo& demo, const WallpaperSettings& draft);

// "Midnight Drive", "Last Light", "After Hours"; made once and shared.
[[nodiscard]] std::shared_ptr<const std::wstring> demo_title(std::uint32_t songIndex);

// A new 192 x 192 procedural cover of that kind, with its accent colour from the pixels.
[[nodiscard]] TrackPtr make_demo_track(PlayerKind kind);

// The shared demo cover for the player kind the engine reports (2 and 3 as such, any
// other value as 1), or none while the draft hides the widget. Made once per kind.
[[nodiscard]] TrackPtr preview_track(const WallpaperSettings& draft, std::int32_t playerKind);

}  // namespace orvel
