// Time of one 512-frame step of the analyzer (512 pushes, one of them an analysis)
// against FFTW's 2048-point complex transform of the same windowed, channel-packed
// data, and the ratio of the two.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "music/band_analyzer.h"

namespace {

// Both sizes come from the analyzer, so the FFTW plan below has kSize points and each timed
// analyzer iteration pushes exactly kHop frames.
constexpr std::size_t kSize = orvel::SpectrumAnalyzer::kSize;
constexpr std::size_t kHop = orvel::SpectrumAnalyzer::kHop;
// These must match the BENCHMARK function names, because main looks up the fastest run by
// function_name; a mismatch makes fastest return NaN and the ratio line is skipped.
constexpr const char* kAnalyzerName = "AnalyzerStep512";
constexpr const char* kFftwName = "FftwComplex2048";

struct Stereo {
  float left;
  float right;
};

// Music-like test signal: a few tones over noise, different in the two channels.
std::vector<Stereo> make_signal(std::size_t frames) {
  // The fixed seed gives the same signal, and so the same work, on every run.
  std::mt19937 random(11);
  std::normal_distribution<float> noise(0.0f, 0.05f);
  std::vector<Stereo> signal(frames);
  for (std::size_t n = 0; n < frames; ++n) {
    const float t = static_cast<float>(n);
    signal[n].left = 0.3f * std::sin(0.031f * t) + 0.1f * std::sin(0.57f * t) + noise(random);
    signal[n].right = 0.25f * std::sin(0.043f * t) + 0.1f * std::sin(0.91f * t) + noise(random);
  }
  return signal;
}

void AnalyzerStep512(benchmark::State& state) {
  // Four windows of signal; the timed loop wraps at back to 0 at the end, so any number of
  // iterations can read from it.
  const std::vector<Stereo> signal = make_signal(kSize * 4);
  static orvel::SpectrumAnalyzer analyzer;  // too large for a comfortable stack frame
  analyzer.init(44100);
  orvel::BandLevels out{};
  std::size_t at = 0;
  // Prefilling kSize - kHop frames (2048 - 512 = 1536) makes the 2048th push fall at the end of
  // the first timed iteration, so every iteration holds exactly one analysis.
  for (std::size_t n = 0; n < kSize - kHop; ++n, ++at) (void)analyzer.push(signal[at].left, signal[at].right, out);
  std::size_t analyses = 0;
  for (auto _ : state) {
    for (std::size_t n = 0; n < kHop; ++n) {
      const Stereo& frame = signal[at];
      at = at + 1 == signal.size() ? 0 : at + 1;
      analyses += analyzer.push(frame.left, frame.right, out) ? 1 : 0;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  // Any iteration without exactly one analysis marks the run as an error, and RatioReporter then
  // leaves it out of the ratio.
  if (analyses != state.iterations()) state.SkipWithError("not one analysis per 512 frames");
}

void FftwComplex2048(benchmark::State& state) {
  auto* in = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * kSize));
  auto* out = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * kSize));
  // FFTW_MEASURE tries algorithms while planning and may overwrite in and out, so the input is
  // filled only after the plan exists.
  const fftwf_plan plan = fftwf_plan_dft_1d(static_cast<int>(kSize), in, out, FFTW_FORWARD, FFTW_MEASURE);
  const std::vector<Stereo> signal = make_signal(kSize);
  for (std::size_t n = 0; n < kSize; ++n) {
    // Hann window with 2047 = kSize - 1 as denominator; left goes in the real part and right in
    // the imaginary part, so one complex transform covers both channels.
    const float window = 0.5f - 0.5f * std::cos(static_cast<float>(n) * 6.2831855f / 2047.0f);
    in[n][0] = signal[n].left * window;
    in[n][1] = signal[n].right * window;
  }
  for (auto _ : state) {
    fftwf_execute(plan);
    // The input is never refilled, so every iteration transforms the same data.
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }
  fftwf_destroy_plan(plan);
  fftwf_free(out);
  fftwf_free(in);
}

BENCHMARK(AnalyzerStep512)->Unit(benchmark::kMicrosecond);
BENCHMARK(FftwComplex2048)->Unit(benchmark::kMicrosecond);

// Keeps the fastest repetition of each benchmark, the least disturbed by other work
// on the machine.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // The console output is unchanged; only iteration runs without errors count, so aggregate rows
  // and failed runs never set a fastest time.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      const std::string name = run.run_name.function_name;
      const double time = run.GetAdjustedRealTime();
      // The first time for a name is kept, and later repetitions replace it only when lower.
      auto [it, inserted] = fastest_.emplace(name, time);
      if (!inserted) it->second = std::min(it->second, time);
    }
  }
  [[nodiscard]] double fastest(const std::string& name) const {
    const auto it = fastest_.find(name);
    return it == fastest_.end() ? std::numeric_limits<double>::quiet_NaN() : it->second;
  }

 private:
  std::map<std::string, double> fastest_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // A ratio above 1 means one analyzer step takes longer than the bare FFTW transform.
  const double ours = reporter.fastest(kAnalyzerName);
  const double fftw = reporter.fastest(kFftwName);
  if (std::isnan(ours) || std::isnan(fftw)) return 0;  // a filter left one out
  std::printf("\nanalyzer step per 512 frames: %.3f us; FFTW 2048-point complex transform: %.3f us; ratio %.2f\n", ours,
              fftw, ours / fftw);
  return 0;
}
