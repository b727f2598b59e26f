// Turns a stereo sample stream into the 32 band levels: a Hann-windowed 2048-point FFT
// of the most recent frames, one analysis every 512 frames, each band read as its
// strongest bin on a -65..-3 dB scale. Pure and allocation-free; one per capture thread.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "music/band_levels.h"

namespace orvel {

class SpectrumAnalyzer {
 public:
  static constexpr std::size_t kSize = 2048;
  static constexpr std::size_t kHop = 512;

  // Inclusive range of FFT bins a band reads.
  struct BinRange {
    std::int32_t first = 1;
    std::int32_t last = 1;
  };

  // Ready for 44100 Hz, so even a push before the first init reads sound tables.
  SpectrumAnalyzer() noexcept;

  // Forgets every frame and builds the tables for the rate; the first analysis comes
  // after kSize frames.
  void init(std::uint32_t sampleRate) noexcept;

  // Adds one frame (full scale -1..1). Returns true, with all of out written, exactly
  // when this frame completes an analysis; leaves out untouched otherwise.
  // Inline: it runs for every captured frame, and between analyses it is a few stores.
  [[nodiscard]] bool push(float left, float right, std::span<float, kBandCount> out) noexcept {
    zeroRun_ = (left == 0.0f && right == 0.0f) ? std::min<std::uint32_t>(zeroRun_ + 1, kSize) : 0;
    ringLeft_[writeIndex_] = left;
    ringRight_[writeIndex_] = right;
    writeIndex_ = (writeIndex_ + 1) & (kSize - 1);
    ++framesSinceAnalysis_;
    if (framesSinceAnalysis_ < static_cast<std::int32_t>(primed_ ? kHop : kSize)) return false;
    analyse(out);
    return true;
  }

  [[nodiscard]] const std::array<BinRange, kBandCount>& bands() const noexcept { return bands_; }

 private:
  // The analysis point: restarts the count and writes the 32 levels.
  void analyse(std::span<float, kBandCount> out) noexcept;
  // Both transform the windowed ring into the work buffer. The fast form gives up,
  // returning false, on values too large or not finite for its plain complex product
  // to match the language's; the exact form then starts over.
  [[nodiscard]] bool transform_fast() noexcept;
  void transform_exact() noexcept;
  void write_levels(bool exact, std::span<float, kBandCount> out) const noexcept;

  std::array<float, kSize> window_{};
  std::array<std::uint32_t, kSize> bitReversed_{};
  std::array<BinRange, kBandCount> bands_{};
  // Twiddle factors e^(-2*pi*i*k/2048) in split form. Entries kSize/2 + k hold factor
  // k; entries h..2h-1 repeat the factors one stage of half-size h uses, contiguously,
  // so the butterflies read them in order.
  std::array<float, kSize> twiddleRe_{};
  std::array<float, kSize> twiddleIm_{};
  // The last kSize frames, channels apart so the windowing vectorises.
  std::array<float, kSize> ringLeft_{};
  std::array<float, kSize> ringRight_{};
  // The FFT's work buffer, real and imaginary parts apart so the butterflies vectorise.
  std::array<float, kSize> workRe_{};
  std::array<float, kSize> workIm_{};
  std::uint32_t writeIndex_ = 0;  // next slot, also the oldest frame
  std::int32_t framesSinceAnalysis_ = 0;
  std::uint32_t zeroRun_ = 0;  // consecutive most recent all-zero frames, saturating at kSize
  bool primed_ = false;
};

}  // namespace orvel
