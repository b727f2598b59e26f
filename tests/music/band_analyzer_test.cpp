/*
 * Checks SpectrumAnalyzer's band layout, its analysis cadence, its handling of silence, tones and
 * non-finite samples, and its agreement with a reference transform. Each test takes an analyzer as
 * constructed or after init with a sample rate, then pushes stereo frames; push returns true and
 * writes the levels only on a frame that completes an analysis. run_until_analysis drives that
 * loop from a frame generator, and level_of_amplitude gives the expected level of an amplitude
 * through the same dB mapping. DocumentedAnalysis recomputes a window stage by stage with
 * std::complex, and its levels must equal the analyzer's bit for bit.
 */
#include "music/band_analyzer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace orvel {
namespace {

using Pair = std::pair<int, int>;
constexpr std::size_t kSize = SpectrumAnalyzer::kSize;
constexpr double kPi = 3.14159265358979323846;

std::vector<Pair> band_pairs(const SpectrumAnalyzer& analyzer) {
  std::vector<Pair> pairs;
  // first and last are inclusive bin indices, so the pairs compare directly with the tables below.
  for (const auto& band : analyzer.bands()) pairs.emplace_back(band.first, band.last);
  return pairs;
}

// Pushes frames until an analysis completes; fails the test when none does within limit.
BandLevels run_until_analysis(SpectrumAnalyzer& analyzer, std::size_t limit, auto&& frame) {
  // out stays all zero unless push writes it, so a failed run returns zero levels after recording
  // the failure.
  BandLevels out{};
  for (std::size_t n = 0; n < limit; ++n) {
    const auto [left, right] = frame(n);
    if (analyzer.push(left, right, out)) return out;
  }
  // ADD_FAILURE instead of an assertion, because the function must still return a value; the
  // caller's checks then run against zeros.
  ADD_FAILURE() << "no analysis within " << limit << " frames";
  return out;
}

// The level the band mapping gives an amplitude of full scale.
float level_of_amplitude(double amplitude) {
  // Linear in dB: -65 dB gives 0 and -3 dB gives 1, clamped at both ends. Example: amplitude 0.1
  // is -20 dB, and (-20 + 65) / 62 = 45/62, about 0.726, the value the tone cases expect.
  return static_cast<float>(std::clamp((20.0 * std::log10(amplitude) + 65.0) / 62.0, 0.0, 1.0));
}

TEST(SpectrumAnalyzerBands, FollowTheLogarithmicBandRuleAtSeveralRates) {
  struct Case {
    std::uint32_t rate;
    std::vector<Pair> bands;
  };
  // 32 inclusive bin pairs per rate, from low to high; several low bands share one bin where a bin
  // is wider than the band spacing. The bin width is rate / 2048, e.g. 21.53 Hz at 44100, so at
  // 22050 the top 10363.5 Hz falls in bin 962.
  const Case cases[] = {
      // The documented table at the capture rate: bands 0, 2 and 4 read their centre bin.
      {44100, {{2, 2},     {2, 2},     {2, 2},     {3, 3},     {3, 3},     {4, 4},     {5, 5},     {6, 6},
               {7, 8},     {9, 9},     {10, 12},   {13, 14},   {15, 17},   {18, 21},   {22, 26},   {27, 32},
               {33, 39},   {40, 47},   {48, 57},   {58, 70},   {71, 85},   {86, 104},  {105, 127}, {128, 154},
               {155, 188}, {189, 228}, {229, 278}, {279, 338}, {339, 412}, {413, 501}, {502, 610}, {611, 743}}},
      // 23.4375 Hz bins; the top stays at 16000 Hz.
      {48000, {{1, 1},     {2, 2},     {2, 2},     {3, 3},     {3, 3},     {4, 4},     {5, 5},     {6, 6},
               {7, 7},     {8, 9},     {10, 11},   {12, 13},   {14, 16},   {17, 19},   {20, 24},   {25, 29},
               {30, 35},   {36, 43},   {44, 53},   {54, 64},   {65, 78},   {79, 95},   {96, 116},  {117, 142},
               {143, 172}, {173, 210}, {211, 255}, {256, 311}, {312, 378}, {379, 461}, {462, 561}, {562, 682}}},
      // The top falls to 0.47 of the rate (10363.5 Hz) below 34043 Hz.
      {22050, {{3, 3},     {4, 4},     {4, 4},     {5, 5},     {6, 6},     {7, 8},     {9, 10},    {11, 12},
               {13, 14},   {15, 17},   {18, 20},   {21, 24},   {25, 29},   {30, 35},   {36, 43},   {44, 51},
               {52, 62},   {63, 74},   {75, 89},   {90, 107},  {108, 129}, {130, 154}, {155, 185}, {186, 223},
               {224, 268}, {269, 321}, {322, 386}, {387, 463}, {464, 556}, {557, 668}, {669, 801}, {802, 962}}},
  };
  // One analyzer serves all three rates, which also checks that init replaces the bands of the
  // rate before.
  SpectrumAnalyzer analyzer;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    analyzer.init(c.rate);
    EXPECT_EQ(band_pairs(analyzer), c.bands);
  }
}

TEST(SpectrumAnalyzerBands, DegenerateRatesStayInsideTheSpectrum) {
  SpectrumAnalyzer analyzer;
  // Rates of 0, 1 and the largest uint32 must still give bands with 1 <= first <= last <= 1023,
  // that is bins above bin 0 and below kSize / 2.
  for (const std::uint32_t rate : {0u, 1u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(rate);
    analyzer.init(rate);
    for (const auto& band : analyzer.bands()) {
      EXPECT_GE(band.first, 1);
      EXPECT_LE(band.first, band.last);
      EXPECT_LE(band.last, 1023);
    }
  }
}

TEST(SpectrumAnalyzerCadence, FirstAnalysisAtFrame2048ThenEvery512AndNothingWrittenBetween) {
  SpectrumAnalyzer analyzer;
  analyzer.init(44100);
  std::vector<std::size_t> analysisFrames;
  std::mt19937 random(7);
  std::uniform_real_distribution<float> sample(-0.5f, 0.5f);
  // Frames are numbered from 1, so the expected list reads as frame counts: 2048, then 2048 + 512k
  // for k = 1..4.
  for (std::size_t frame = 1; frame <= 2048 + 4 * 512; ++frame) {
    BandLevels out;
    // -1 lies outside 0..1, so a level written on any frame without an analysis fails the check
    // below.
    out.fill(-1.0f);
    if (analyzer.push(sample(random), sample(random), out)) {
      analysisFrames.push_back(frame);
      for (const float level : out) EXPECT_TRUE(level >= 0.0f && level <= 1.0f) << level;
    } else {
      EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == -1.0f; })) << frame;
    }
  }
  EXPECT_EQ(analysisFrames, (std::vector<std::size_t>{2048, 2560, 3072, 3584, 4096}));

  // init starts the count over, also mid-stream.
  analyzer.init(44100);
  BandLevels out{};
  std::size_t frame = 1;
  while (!analyzer.push(0.25f, 0.0f, out)) ++frame;
  // The same 2048 after init as from a fresh analyzer, although 4096 frames went in before.
  EXPECT_EQ(frame, 2048u);
}

TEST(SpectrumAnalyzerSilence, DigitalSilenceAndNearSilenceGiveZeroLevels) {
  SpectrumAnalyzer analyzer;
  const auto silence = [](std::size_t) { return std::pair{0.0f, 0.0f}; };
  // kSize frames are exactly enough for the first analysis.
  BandLevels out = run_until_analysis(analyzer, kSize, silence);
  EXPECT_EQ(out, BandLevels{});

  // Far below -65 dB of full scale: the transform runs but every band stays at 0.
  analyzer.init(44100);
  // An amplitude of 1e-6 is -120 dB, and the input is not all zero, so the levels come out of the
  // transform rather than out of a silence shortcut.
  out = run_until_analysis(analyzer, kSize, [](std::size_t n) { return std::pair{n % 2 ? 1e-6f : -1e-6f, 0.0f}; });
  EXPECT_EQ(out, BandLevels{});
}

TEST(SpectrumAnalyzerSilence, OneNonZeroSampleEndsTheSilenceShortcut) {
  // After a silent window, a single impulse of 1.0 that becomes the 512th most recent
  // frame sits at window position 1536; its spectrum is flat, so every band reads
  // amplitude window[1536] * 4 / 2047.
  for (const bool inRight : {false, true}) {
    SCOPED_TRACE(inRight ? "right" : "left");
    SpectrumAnalyzer analyzer;
    EXPECT_EQ(run_until_analysis(analyzer, kSize, [](std::size_t) { return std::pair{0.0f, 0.0f}; }), BandLevels{});
    const BandLevels out = run_until_analysis(analyzer, SpectrumAnalyzer::kHop, [&](std::size_t n) {
      const float impulse = n == 0 ? 1.0f : 0.0f;
      return inRight ? std::pair{0.0f, impulse} : std::pair{impulse, 0.0f};
    });
    // An impulse has |X[k]| equal to its window weight at every bin, and 4/2047 is the amplitude
    // scale the analysis applies, the 0.0019540791 in DocumentedAnalysis. Here weight is about
    // 0.5, amplitude about 0.000977, about -60.2 dB, level about 0.077.
    const double weight = 0.5 - 0.5 * std::cos(1536.0 * 2.0 * kPi / 2047.0);
    const float expected = level_of_amplitude(weight * 4.0 / 2047.0);
    // A level clearly above 0 means a shortcut that still returned zeros would fail every band.
    ASSERT_GT(expected, 0.05f);
    for (std::size_t b = 0; b < kBandCount; ++b) EXPECT_NEAR(out[b], expected, 1e-4f) << "band " << b;
  }
}

TEST(SpectrumAnalyzerTone, BinCentredSineReadsItsAmplitudeInItsBand) {
  // Bin 78 (1679.6 Hz at 44100 Hz) lies in band 20, bins 71-85.
  constexpr int kBin = 78;
  constexpr std::size_t kBand = 20;
  struct Case {
    const char* name;
    float left;
    float right;
    float expected;
  };
  const Case cases[] = {
      {"left 0.1", 0.1f, 0.0f, 45.0f / 62.0f},
      {"right 0.1", 0.0f, 0.1f, 45.0f / 62.0f},
      {"both 0.1", 0.1f, 0.1f, level_of_amplitude(0.1 * std::sqrt(2.0))},  // about 0.7744
      {"left 1.0", 1.0f, 0.0f, 1.0f},                                      // 65/62 clamps to 1
      {"left 0.001", 0.001f, 0.0f, 5.0f / 62.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpectrumAnalyzer analyzer;
    analyzer.init(44100);
    const auto tone = [&](std::size_t n) {
      // 78 whole cycles in kSize samples put the tone at the centre of bin 78; the Hann window
      // sums to about 1023.5, so |X[78]| is about A * 511.75, and 4/2047 scales that back to about
      // A.
      const double s = std::sin(2.0 * kPi * kBin * static_cast<double>(n) / kSize + 0.3);
      return std::pair{static_cast<float>(c.left * s), static_cast<float>(c.right * s)};
    };
    const BandLevels out = run_until_analysis(analyzer, kSize, tone);
    EXPECT_NEAR(out[kBand], c.expected, 1e-3f);
    // No other band may read more, so leakage from the tone never exceeds its own band.
    for (std::size_t b = 0; b < kBandCount; ++b) EXPECT_LE(out[b], out[kBand]) << "band " << b;
  }
}

// The analysis exactly as documented, stage by stage with std::complex, as an oracle
// for the analyzer's faster transform.
class DocumentedAnalysis {
 public:
  explicit DocumentedAnalysis(const SpectrumAnalyzer& analyzer) : bands_(band_pairs(analyzer)) {}

  // frames must hold kSize pairs, oldest first: the same window the analyzer saw.
  BandLevels analyse(const std::vector<std::pair<float, float>>& frames) const {
    std::vector<std::complex<float>> work(kSize);
    for (std::uint32_t n = 0; n < kSize; ++n) {
      const float w = 0.5f - 0.5f * std::cos(static_cast<float>(n) * 6.2831855f / 2047.0f);
      std::uint32_t reversed = 0;
      // The 11-bit reversal of n (kSize = 2^11) places the input in butterfly order; e.g. n = 1
      // goes to 1024 and n = 3 to 1536.
      for (int bit = 0; bit < 11; ++bit) reversed |= ((n >> bit) & 1u) << (10 - bit);
      work[reversed] = {frames[n].first * w, frames[n].second * w};
    }
    // Radix-2 stages: s is the span of each butterfly group, from 2 up to 2048, and j * (kSize /
    // s) selects the twiddle, with 0.00048828125 = 1/2048.
    for (std::size_t s = 2; s <= kSize; s *= 2) {
      for (std::size_t g = 0; g < kSize; g += s) {
        for (std::size_t j = 0; j < s / 2; ++j) {
          const float angle = static_cast<float>(j * (kSize / s)) * -6.2831855f * 0.00048828125f;
          const std::complex<float> t = work[g + j + s / 2] * std::complex<float>(std::cos(angle), std::sin(angle));
          const std::complex<float> u = work[g + j];
          work[g + j] = u + t;
          work[g + j + s / 2] = u - t;
        }
      }
    }
    const auto norm = [](std::complex<float> z) {
      // A component of infinity gives infinite power even when the other part is NaN, where the
      // sum of squares would give NaN.
      if (std::isinf(z.real()) || std::isinf(z.imag())) return std::numeric_limits<float>::infinity();
      return z.real() * z.real() + z.imag() * z.imag();
    };
    BandLevels out{};
    for (std::size_t b = 0; b < kBandCount; ++b) {
      float power = 0.0f;
      for (int k = bands_[b].first; k <= bands_[b].second; ++k) {
        // With left in the real part and right in the imaginary part, the mean of |Z[k]|^2 and
        // |Z[kSize-k]|^2 equals the left power plus the right power at bin k.
        const float p = (norm(work[k]) + norm(work[kSize - k])) * 0.5f;
        // A band takes its loudest bin, not a sum; a NaN p fails the comparison and is skipped.
        if (p > power) power = p;
      }
      const float a = std::sqrt(power) * 0.0019540791f;
      // 0.00056 is about -65.04 dB, just below the zero point of the mapping, so quieter bands
      // read 0 without taking log10 of 0.
      const float x = a <= 0.00056f ? 0.0f : (20.0f * std::log10(a) + 65.0f) / 62.0f;
      out[b] = x < 0.0f ? 0.0f : std::min(x, 1.0f);
    }
    return out;
  }

 private:
  std::vector<Pair> bands_;
};

TEST(SpectrumAnalyzerTransform, MatchesTheDocumentedAnalysisOnEveryKindOfInput) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    float scale;
    std::size_t oddIndex;  // a frame given oddValue in the left channel (kSize: none)
    float oddValue;
  };
  const Case cases[] = {
      {"noise at full scale", 1.0f, kSize, 0.0f},    {"quiet noise", 0.003f, kSize, 0.0f},
      {"one infinite sample", 0.5f, 900, kInf},      {"one NaN sample", 0.5f, 1200, kNaN},
      {"one huge finite sample", 0.5f, 1500, 3e38f}, {"noise overflowing the transform", 1e37f, kSize, 0.0f},
  };
  std::mt19937 random(2024);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpectrumAnalyzer analyzer;
    analyzer.init(44100);
    const DocumentedAnalysis documented(analyzer);
    // Two analyses: the first window, then one overlapping it by 1536 frames.
    std::vector<std::pair<float, float>> stream;
    std::normal_distribution<float> noise(0.0f, 0.3f);
    // kSize + kHop frames give exactly two analyses, at the last frame of each window.
    for (std::size_t n = 0; n < kSize + SpectrumAnalyzer::kHop; ++n) {
      const float tone = 0.2f * std::sin(0.05f * static_cast<float>(n));
      stream.emplace_back(c.scale * (noise(random) + tone), c.scale * noise(random));
    }
    // At oddIndex + kHop the sample lies in both windows: at position oddIndex + 512 in the first
    // and at oddIndex in the second.
    if (c.oddIndex < kSize) stream[c.oddIndex + SpectrumAnalyzer::kHop].first = c.oddValue;
    std::size_t analyses = 0;
    for (std::size_t n = 0; n < stream.size(); ++n) {
      BandLevels out{};
      if (!analyzer.push(stream[n].first, stream[n].second, out)) continue;
      ++analyses;
      // The kSize frames ending at n, the slice the analyzer had just completed.
      const std::vector<std::pair<float, float>> window(stream.begin() + (n + 1 - kSize), stream.begin() + (n + 1));
      const BandLevels expected = documented.analyse(window);
      for (std::size_t b = 0; b < kBandCount; ++b) {
        // Exact equality, also in the overflow, infinity and NaN cases, where both must arrive at
        // the same clamped levels.
        EXPECT_EQ(out[b], expected[b]) << "analysis " << analyses << " band " << b;
        EXPECT_TRUE(out[b] >= 0.0f && out[b] <= 1.0f) << out[b];
      }
    }
    EXPECT_EQ(analyses, 2u);
  }
}

}  // namespace
}  // namespace orvel
