// Band shaping and smoothing: how the 32 raw levels become the levels the scene draws,
// at the same speed whatever the frame rate. Also the frame-time and sync-interval
// rules of the frame loop.
#pragma once

#include <array>
#include <cstdint>

#include "music/band_levels.h"
#include "settings/settings_record.h"

namespace orvel {

// A level at or below this counts as silent.
inline constexpr float kSilentLevel = 0.004f;

// Gate, sensitivity and the bass (bands 0-7), mid (8-21) and treble (22-31) gains;
// the results lie in 0..1, with NaN and negative values as 0.
[[nodiscard]] BandLevels shape_levels(const BandLevels& raw, const ResponseSettings& response);

struct SmoothingCoefficients {
  float attack;   // kept share of the distance per frame while a level rises
  float release;  // the same while it falls
};

[[nodiscard]] SmoothingCoefficients smoothing_coefficients(double dtSeconds, const ResponseSettings& response);

// Moves every smoothed level toward its target; a level that falls to silence while
// its target is 0 snaps to exactly 0.
void smooth_levels(BandLevels& smoothed, const BandLevels& targets, SmoothingCoefficients coefficients);

[[nodiscard]] float loudest_level(const BandLevels& levels);

// The frame time used for smoothing and spin: one refresh period for the first frame
// (lastFrameNs 0), else the time since the last frame clamped to 0.001..0.05 s.
[[nodiscard]] double frame_seconds(std::uint64_t lastFrameNs, std::uint64_t nowNs, std::uint32_t refreshHz);

// 1, or with Efficient every n-th vertical blank so that about 30 frames a second are
// shown, at most every fourth.
[[nodiscard]] std::uint32_t sync_interval(bool efficient, std::uint32_t refreshHz);

}  // namespace orvel
