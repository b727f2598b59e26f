/*
 * Checks how raw band levels become drawn levels. shape_levels clamps values to 0..1, rescales
 * them above a noise gate, and applies sensitivity and per-range gains. smooth_levels then moves
 * levels toward a target using coefficients from smoothing_coefficients, which depend on the frame
 * time, so rise and release take the same seconds at any refresh rate. frame_seconds and
 * sync_interval are checked for their clamps and per-refresh-rate results.
 */
#include "render/level_shaping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvel {
namespace {

// Sets every band to the same value. Index 31 is used below, so there are at least 32 bands.
BandLevels all(float v) {
  BandLevels levels;
  levels.fill(v);
  return levels;
}

TEST(ShapeLevels, DefaultsPassLevelsThroughClampedToUnitRange) {
  BandLevels raw = all(0.25f);
  raw[0] = 0.5f;
  raw[1] = 1.7f;
  raw[2] = -0.2f;
  // NaN becomes 0 and +infinity becomes 1, so a bad sample cannot pass beyond the unit range.
  raw[3] = std::numeric_limits<float>::quiet_NaN();
  raw[4] = std::numeric_limits<float>::infinity();
  const BandLevels shaped = shape_levels(raw, ResponseSettings{});
  EXPECT_FLOAT_EQ(shaped[0], 0.5f);
  EXPECT_EQ(shaped[1], 1.0f);
  EXPECT_EQ(shaped[2], 0.0f);
  EXPECT_EQ(shaped[3], 0.0f);
  EXPECT_EQ(shaped[4], 1.0f);
  EXPECT_FLOAT_EQ(shaped[31], 0.25f);
}

TEST(ShapeLevels, GateAndSensitivity) {
  ResponseSettings gated;
  gated.NoiseGate = 50;
  // The gate rescales what lies above it: (0.75 - 0.5) / (1 - 0.5) = 0.5. At gate 95, (0.975 -
  // 0.95) / 0.05 also gives 0.5.
  EXPECT_FLOAT_EQ(shape_levels(all(0.75f), gated)[5], 0.5f);
  EXPECT_EQ(shape_levels(all(0.4f), gated)[5], 0.0f);  // below the gate

  ResponseSettings sensitive;
  sensitive.Sensitivity = 200;
  EXPECT_FLOAT_EQ(shape_levels(all(0.3f), sensitive)[20], 0.6f);

  ResponseSettings highestGate;
  highestGate.NoiseGate = 95;
  EXPECT_NEAR(shape_levels(all(0.975f), highestGate)[0], 0.5f, 1e-5);
}

TEST(ShapeLevels, GainsApplyToBassMidAndTrebleBands) {
  ResponseSettings response;
  response.BassGain = 200;
  response.MidGain = 50;
  response.TrebleGain = 150;
  const BandLevels shaped = shape_levels(all(0.2f), response);
  // Gains are percentages. Bands 0 to 7 take BassGain (0.2 x 2 = 0.4), bands 8 to 21 take MidGain
  // (0.1), and bands 22 to 31 take TrebleGain (0.3).
  for (int band : {0, 7}) EXPECT_FLOAT_EQ(shaped[band], 0.4f) << band;
  for (int band : {8, 21}) EXPECT_FLOAT_EQ(shaped[band], 0.1f) << band;
  for (int band : {22, 31}) EXPECT_FLOAT_EQ(shaped[band], 0.3f) << band;
}

// Runs frames of dt seconds toward a target and returns the frames it took to reach
// exactly 0 (the release) or the level after `frames` frames.
int frames_until_zero(double dt, const ResponseSettings& response) {
  BandLevels level = all(1.0f);
  const SmoothingCoefficients c = smoothing_coefficients(dt, response);
  // Returns -1 if the level has not reached exactly 0 after 9999 frames.
  for (int frame = 1; frame < 10000; ++frame) {
    smooth_levels(level, all(0.0f), c);
    if (level[0] == 0.0f) return frame;
  }
  return -1;
}

TEST(Smoothing, OneFrameAt60HzCoversHalfTheRiseWithTheDefaultAttack) {
  BandLevels level = all(0.0f);
  smooth_levels(level, all(1.0f), smoothing_coefficients(1.0 / 60.0, ResponseSettings{}));
  // Covering 1 - e^-0.667 in 1/60 s works out to a default attack time constant of 25 ms.
  EXPECT_NEAR(level[0], 1.0 - std::exp(-0.6667), 1e-3);  // about 49%
}

TEST(Smoothing, ReleaseReachesZeroAfterAbout086SecondsAtAnyFrameRate) {
  ResponseSettings response;  // ReleaseMs 155
  for (double hz : {60.0, 144.0}) {
    const int frames = frames_until_zero(1.0 / hz, response);
    // 1 / 0.004 = 250, and ln 250 is about 5.52. 5.52 x 0.155 s is about 0.856 s, after which a
    // level falling toward 0 drops below 0.004 and snaps.
    ASSERT_GT(frames, 0) << hz;
    // ln(1 / 0.004) x 0.155 s = 0.856 s, rounded up to whole frames.
    EXPECT_NEAR(frames / hz, 0.856, 1.0 / hz + 0.001) << hz;
  }
}

TEST(Smoothing, RiseIsIndependentOfTheFrameRate) {
  ResponseSettings response;
  response.AttackMs = 100;
  BandLevels at60 = all(0.0f);
  BandLevels at144 = all(0.0f);
  // 30 frames at 60 Hz and 72 frames at 144 Hz both take 0.5 s. 0.5 s is five 100 ms time
  // constants.
  for (int i = 0; i < 30; ++i) smooth_levels(at60, all(1.0f), smoothing_coefficients(1.0 / 60.0, response));
  for (int i = 0; i < 72; ++i) smooth_levels(at144, all(1.0f), smoothing_coefficients(1.0 / 144.0, response));
  // Half a second with a 100 ms time constant.
  EXPECT_NEAR(at60[0], 1.0 - std::exp(-5.0), 1e-4);
  EXPECT_NEAR(at144[0], 1.0 - std::exp(-5.0), 1e-4);
}

TEST(Smoothing, OnlyASilentTargetSnapsToZero) {
  BandLevels toSilence = all(0.0042f);
  BandLevels toQuiet = all(0.0042f);
  const SmoothingCoefficients c = smoothing_coefficients(1.0 / 60.0, ResponseSettings{});
  smooth_levels(toSilence, all(0.0f), c);
  // One 1/60 s release step takes 0.0042 to about 0.0038. Only the silent target snaps to zero;
  // toward 0.001 the level stays just above its target.
  smooth_levels(toQuiet, all(0.001f), c);
  EXPECT_EQ(toSilence[0], 0.0f);
  EXPECT_GT(toQuiet[0], 0.001f);
  EXPECT_LE(toQuiet[0], 0.004f);
}

TEST(FrameTime, FirstFrameUsesOneRefreshPeriodAndLaterOnesAreClamped) {
  constexpr std::uint64_t kMs = 1000000;
  const std::uint64_t last = 5000 * kMs;
  // Timestamps are in nanoseconds, and a previous time of 0 means there was no earlier frame.
  // Later gaps are clamped: 2 s drops to 0.05, 0.1 ms rises to 0.001, and 16 ms passes unchanged.
  EXPECT_DOUBLE_EQ(frame_seconds(0, last, 144), 1.0 / 144.0);
  EXPECT_DOUBLE_EQ(frame_seconds(last, last + 2000 * kMs, 60), 0.05);  // a 2-second stall
  EXPECT_DOUBLE_EQ(frame_seconds(last, last + kMs / 10, 60), 0.001);
  EXPECT_DOUBLE_EQ(frame_seconds(last, last + 16 * kMs, 60), 0.016);
}

TEST(SyncInterval, EfficientAimsAtAbout30FramesPerSecond) {
  const struct {
    std::uint32_t hz;
    std::uint32_t efficient;
  } cases[] = {{60, 2}, {75, 3}, {120, 4}, {144, 4}, {240, 4}, {30, 1}, {24, 1}, {1, 1}, {0, 1}, {31, 2}};
  for (const auto& c : cases) {
    EXPECT_EQ(sync_interval(true, c.hz), c.efficient) << c.hz;
    EXPECT_EQ(sync_interval(false, c.hz), 1u) << c.hz;
  }
}

}  // namespace
}  // namespace orvel
