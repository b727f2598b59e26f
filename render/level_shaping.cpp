/*
 * Turns raw band levels into targets and eases the drawn levels toward them at a speed that does
 * not depend on frame rate. shape_levels subtracts the noise gate, scales by sensitivity and the
 * band's bass, mid or treble gain, and clamps the result. smoothing_coefficients turns a frame
 * time from frame_seconds into per-frame attack and release factors, and smooth_levels applies
 * them to each band. sync_interval picks how many vertical blanks each shown frame waits.
 */
#include "render/level_shaping.h"

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

constexpr std::size_t kLastBassBand = 7;
constexpr std::size_t kLastMidBand = 21;

float band_gain(std::size_t band, const ResponseSettings& response) {
  if (band <= kLastBassBand) return static_cast<float>(response.BassGain);
  if (band <= kLastMidBand) return static_cast<float>(response.MidGain);
  return static_cast<float>(response.TrebleGain);
}

}  // namespace

BandLevels shape_levels(const BandLevels& raw, const ResponseSettings& response) {
  const float gate = static_cast<float>(response.NoiseGate) / 100.0f;
  // Dividing by (1 - gate) stretches the range left above the gate back to full span. With
  // NoiseGate 20 and Sensitivity 100, gate is 0.2 and scale is 100 / (0.8 × 10000) = 0.0125.
  const float scale = static_cast<float>(response.Sensitivity) / ((1.0f - gate) * 10000.0f);
  BandLevels target{};
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const float t = band_gain(i, response) * (raw[i] - gate) * scale;
    // The negated comparison also catches NaN.
    target[i] = !(t >= 0.0f) ? 0.0f : std::min(t, 1.0f);
  }
  return target;
}

SmoothingCoefficients smoothing_coefficients(double dtSeconds, const ResponseSettings& response) {
  const float dt = static_cast<float>(dtSeconds);
  // Each factor is the share of the distance kept after dt, so two short frames give the same
  // result as one long one. With dt 0.01 s and AttackMs 50, attack is exp(-0.2) ≈ 0.819.
  return {std::exp(dt * -1000.0f / static_cast<float>(response.AttackMs)),
          std::exp(dt * -1000.0f / static_cast<float>(response.ReleaseMs))};
}

void smooth_levels(BandLevels& smoothed, const BandLevels& targets, SmoothingCoefficients coefficients) {
  for (std::size_t i = 0; i < smoothed.size(); ++i) {
    const float cur = smoothed[i];
    const float target = targets[i];
    // A level rising toward its target uses attack; a falling or equal one uses release.
    const float coef = cur < target ? coefficients.attack : coefficients.release;
    float next = cur + (1.0f - coef) * (target - cur);
    // An exponential approach never reaches 0 by itself, so a fading band snaps to 0 once it is at
    // or below the silent level.
    if (next <= kSilentLevel && target == 0.0f) next = 0.0f;
    smoothed[i] = next;
  }
}

float loudest_level(const BandLevels& levels) { return *std::max_element(levels.begin(), levels.end()); }

double frame_seconds(std::uint64_t lastFrameNs, std::uint64_t nowNs, std::uint32_t refreshHz) {
  // No previous frame: at 60 Hz this gives 1/60 s.
  if (lastFrameNs == 0) return 1.0 / static_cast<double>(refreshHz);
  const double dt = static_cast<double>(nowNs - lastFrameNs) / 1e9;
  // A 2 s stall counts as 0.05 s, so smoothing and spin do not jump after a pause.
  return std::max(std::min(dt, 0.05), 0.001);
}

std::uint32_t sync_interval(bool efficient, std::uint32_t refreshHz) {
  if (!efficient) return 1;
  // Rounds refreshHz / 30 up: 60 Hz gives 2 and 30 Hz gives 1. 144 Hz gives 5, which is held to 4,
  // and 0 Hz gives 0, which is held to 1.
  const std::uint64_t interval = (static_cast<std::uint64_t>(refreshHz) + 29) / 30;
  return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(interval, 1, 4));
}

}  // namespace orvel
