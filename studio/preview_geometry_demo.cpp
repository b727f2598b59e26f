/*
 * Supplies what the draft preview animates in place of live music. advance_preview_frame runs once
 * per paint. It takes demo_spectrum at the elapsed time, shapes it with the draft's response and
 * smooths it into PreviewDemo. It also advances the song clock that demo_playback_state turns into
 * progress. set_demo_animation and press_demo_song change that shared PreviewDemo between paints,
 * while preview_track and demo_title hand out tracks and titles built once in static storage.
 */
#include "studio/preview_geometry_demo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "render/level_shaping.h"

namespace orvel {
namespace {

constexpr std::size_t kFirstMidBand = 8;
constexpr double kMinFrameSeconds = 0.001;
constexpr double kMaxFrameSeconds = 0.1;  // the preview's own clamp, looser than the engine's
constexpr double kDiscTurnSeconds = 24.0;

bool turns(const WallpaperSettings& draft) {
  const std::uint32_t shape = draft.widget.CoverShape;
  return shape == static_cast<std::uint32_t>(WidgetStyle::VinylDisc) ||
         shape == static_cast<std::uint32_t>(WidgetStyle::Cassette);
}

}  // namespace

BandLevels demo_spectrum(float t) {
  BandLevels raw{};
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const float band = static_cast<float>(i);
    // Bands below 8 use the time rate 8.4, the rest 5.2.
    const float k = i < kFirstMidBand ? 8.4f : 5.2f;
    const float x = std::sin(k * t - 0.79f * band) * 0.5f + 0.5f;
    const float y = std::sin(0.54f * band + 3.2f * t) * 0.5f + 0.5f;
    // x and y lie in 0..1, so each level lies in 0.2..0.96 before the tilt takes 1.2% per band
    // off; e.g. band 0 at t 0 has x = y = 0.5 and gives 0.4475.
    raw[i] = (0.23f * y + 0.53f * x * x + 0.2f) * (1.0f - 0.012f * band);
  }
  return raw;
}

PreviewFrame advance_preview_frame(PreviewDemo& demo, std::int64_t nowNs, std::int64_t timeBaseNs,
                                   const WallpaperSettings& draft) {
  const float t = static_cast<float>(static_cast<double>(nowNs - timeBaseNs) / 1e9);
  // Without animation the spectrum is always taken at the fixed still moment, so repeated paints
  // match.
  const BandLevels targets = shape_levels(demo_spectrum(demo.animate ? t : kStillDemoSeconds), draft.response);

  // The first frame ever, or the first after set_demo_animation, has lastFrameNs 0 and copies the
  // targets, since there is no frame time to smooth over.
  if (demo.animate && demo.lastFrameNs != 0) {
    const double dt =
        std::clamp(static_cast<double>(nowNs - demo.lastFrameNs) / 1e9, kMinFrameSeconds, kMaxFrameSeconds);
    smooth_levels(demo.smoothed, targets, smoothing_coefficients(dt, draft.response));
    // The clock wraps modulo 90 s, keeping progress below 1.
    demo.demoClock = std::fmod(demo.demoClock + static_cast<float>(dt), kDemoSongSeconds);
  } else {
    demo.smoothed = targets;
  }
  // Recorded on every path, so the next frame's dt is measured from this paint.
  demo.lastFrameNs = nowNs;

  PreviewFrame frame;
  frame.levels = demo.smoothed;
  if (demo.animate && turns(draft)) {
    // Taken from the wall time t, not the demo clock; e.g. t = 30 s is 6 s into a turn, 90
    // degrees.
    frame.discAngle =
        static_cast<float>(std::fmod(static_cast<double>(t), kDiscTurnSeconds) * 360.0 / kDiscTurnSeconds);
  }
  return frame;
}

void set_demo_animation(PreviewDemo& demo, bool animate) {
  demo.animate = animate;
  // Zeroing the frame time makes the next paint snap to its targets.
  demo.lastFrameNs = 0;
}

void press_demo_song(PreviewDemo& demo, bool next) {
  // Adding count - 1 steps back without unsigned underflow: from song 0, previous gives (0 + 2) %
  // 3 = 2.
  demo.songIndex = (demo.songIndex + (next ? 1 : kDemoSongCount - 1)) % kDemoSongCount;
  demo.demoClock = 0.0f;
}

PlaybackState demo_playback_state(const PreviewDemo& demo, const WallpaperSettings& draft) {
  PlaybackState state;
  if (draft.widget.ShowCover == 0) return state;
  state.playing = demo.animate ? 1 : 0;
  state.canPlayPause = 1;
  // e.g. the starting clock of 34 s gives a progress of about 0.378.
  state.progress = demo.demoClock / kDemoSongSeconds;
  if (draft.widget.CoverShowTitle == 1) state.title = demo_title(demo.songIndex);
  state.canPrevious = 1;
  state.canNext = 1;
  return state;
}

std::shared_ptr<const std::wstring> demo_title(std::uint32_t songIndex) {
  static const std::array<std::shared_ptr<const std::wstring>, kDemoSongCount> titles = {
      std::make_shared<const std::wstring>(L"Midnight Drive"),
      std::make_shared<const std::wstring>(L"Last Light"),
      std::make_shared<const std::wstring>(L"After Hours"),
  };
  // Any index maps onto the three titles by modulo.
  return titles[songIndex % kDemoSongCount];
}

TrackPtr make_demo_track(PlayerKind kind) {
  constexpr std::uint32_t side = kDemoCoverSide;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side) * side * 4);
  std::uint8_t* p = pixels.data();
  for (std::uint32_t j = 0; j < side; ++j) {
    for (std::uint32_t i = 0; i < side; ++i, p += 4) {
      const float u = static_cast<float>(i) / static_cast<float>(side);
      const float v = static_cast<float>(j) / static_cast<float>(side);
      const float du = u - 0.62f;
      const float dv = v - 0.36f;
      // Pixels inside a small disc around (0.62, 0.36) of the unit square take a flat 0.88 and the
      // rest a left-to-right ramp; the sine adds ripples, and the sum is clamped to 0..1.
      const float base = du * du + dv * dv < 0.046f ? 0.88f : 0.42f * u + 0.2f;
      const float q = std::clamp(base + 0.17f * std::sin(23.0f * v + 6.0f * u * u), 0.0f, 1.0f);
      // Opaque, so the values are valid premultiplied BGRA as they stand.
      p[0] = static_cast<std::uint8_t>(67.0f + 45.0f * q);
      p[1] = static_cast<std::uint8_t>(32.0f + 140.0f * q);
      p[2] = static_cast<std::uint8_t>(37.0f + 218.0f * q);
      p[3] = 255;
    }
  }
  return make_cover_track(kind, side, side, std::move(pixels));
}

TrackPtr preview_track(const WallpaperSettings& draft, std::int32_t playerKind) {
  if (draft.widget.ShowCover != 1) return nullptr;
  // Built on the first call that gets past the ShowCover test, then shared by every later call.
  static const std::array<TrackPtr, 3> tracks = {
      make_demo_track(PlayerKind::Spotify),
      make_demo_track(PlayerKind::AppleMusic),
      make_demo_track(PlayerKind::YouTubeMusic),
  };
  // 2 maps to slot 1, 3 to slot 2, any other value to slot 0.
  const std::size_t index = playerKind == 2 ? 1 : playerKind == 3 ? 2 : 0;
  return tracks[index];
}

}  // namespace orvel
